#pragma once
// Where the window's F12 screenshots go: the user's pictures folder (XDG user-dirs, else
// ~/Pictures when it exists), else the game's data folder.
#include <filesystem>
#include <string_view>

namespace app {

// XDG_PICTURES_DIR from the text of a user-dirs.dirs file ("$HOME/..." expanded); empty when
// the file does not name one, or names the home folder itself (which means "not set").
std::filesystem::path picturesDirFromUserDirs(std::string_view userDirsText, const std::filesystem::path& home);

// The folder for screenshots, from the environment; it is not created here.
std::filesystem::path screenshotFolder();

// "knockabout-20240131-142501.png" in `folder`, with "-2", "-3" ... when the name is taken.
std::filesystem::path newScreenshotFile(const std::filesystem::path& folder);

}  // namespace app
