#pragma once
// Where the game keeps its files for this user (XDG on desktop).
#include <filesystem>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/knockabout, else $HOME/.local/share/knockabout, else ./.knockabout.
std::filesystem::path userDataDir();
// userDataDir()/prefs.json
std::filesystem::path defaultPrefsFile();

// The choice itself, from given environment values (empty = unset). Relative values are
// ignored, as the XDG rules ask, so the folder never depends on where the game was started.
std::filesystem::path userDataDirFrom(std::string_view xdgDataHome, std::string_view home,
                                      const std::filesystem::path& workingDir);

}  // namespace engine
