/*
 * Takes the first usable base folder for the game's files. userDataDir gathers the environment and
 * working directory, then leaves the choice to userDataDirFrom, which reads neither itself.
 */
#include "engine/prefs/user_data_dir.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {
constexpr const char* kGameFolder = "knockabout";

bool usable(std::string_view dir) { return !dir.empty() && std::filesystem::path(dir).is_absolute(); }

// getenv gives null for an unset variable, which a string_view cannot be built from, so unset and
// empty both come out empty.
std::string_view env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}
}  // namespace

std::filesystem::path userDataDirFrom(std::string_view xdgDataHome, std::string_view home,
                                      const std::filesystem::path& workingDir) {
  // With "data" and "/home/u" the relative first value is skipped and the result is
  // /home/u/.local/share/knockabout.
  if (usable(xdgDataHome)) return std::filesystem::path(xdgDataHome) / kGameFolder;
  if (usable(home)) return std::filesystem::path(home) / ".local" / "share" / kGameFolder;
  return workingDir / ".knockabout";
}

std::filesystem::path userDataDir() {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) cwd = ".";
  return userDataDirFrom(env("XDG_DATA_HOME"), env("HOME"), cwd);
}

std::filesystem::path defaultPrefsFile() { return userDataDir() / "prefs.json"; }

}  // namespace engine
