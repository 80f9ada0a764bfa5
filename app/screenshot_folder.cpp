/*
 * Picks the folder for screenshots from the environment and makes up a file name in it that is not
 * yet taken. Each source that gives an empty path or a folder that is not there hands over to the
 * next, down to the game's data folder. Nothing here creates a folder or a file, so the caller
 * makes the folder before writing, and a name is free only at the moment it was checked.
 */
#include "app/screenshot_folder.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/prefs/user_data_dir.h"

namespace app {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

std::filesystem::path picturesDirFromUserDirs(std::string_view text, const std::filesystem::path& home) {
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // Blank lines and comments are passed over; the first line that names the key decides the
    // result, even when its value is rejected.
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view l(line);
    l.remove_prefix(start);
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    if (!l.starts_with(key)) continue;
    l.remove_prefix(key.size());
    if (l.size() < 2 || l.front() != '"') return {};
    std::size_t close = l.find('"', 1);
    if (close == std::string_view::npos) return {};
    // For "$HOME/Pics" in quotes the closing quote is at 11, so the value is the 10 characters
    // from 1.
    std::string_view value = l.substr(1, close - 1);
    std::filesystem::path out;
    if (value.starts_with("$HOME")) {
      std::string_view rest = value.substr(5);
      // Rejects names that merely begin with the same letters, such as $HOMEX/Pics.
      if (!rest.empty() && rest.front() != '/') return {};
      // The leading slash has to go, because joining an absolute path would replace home instead
      // of extending it.
      out = home / std::filesystem::path(std::string(rest)).relative_path();
    } else if (value.starts_with("/")) {
      out = std::string(value);
    } else {
      return {};  // relative paths are not allowed in that file
    }
    // "$HOME/" alone means the folder is not in use.
    if (out.lexically_normal() == home.lexically_normal() || out.lexically_normal() == (home / "").lexically_normal())
      return {};
    return out;
  }
  return {};
}

std::filesystem::path screenshotFolder() {
  std::error_code ec;
  std::string home = env("HOME");
  if (!home.empty()) {
    std::string config = env("XDG_CONFIG_HOME");
    std::filesystem::path dirs = (config.empty() || config.front() != '/') ? std::filesystem::path(home) / ".config"
                                                                            : std::filesystem::path(config);
    std::ifstream f(dirs / "user-dirs.dirs");
    if (f) {
      std::stringstream text;
      text << f.rdbuf();
      std::filesystem::path p = picturesDirFromUserDirs(text.str(), home);
      // The error code overload turns a failed check into false, so an unreadable folder is
      // skipped without a throw.
      if (!p.empty() && std::filesystem::is_directory(p, ec)) return p;
    }
    std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
    if (std::filesystem::is_directory(pictures, ec)) return pictures;
  }
  return engine::userDataDir() / "screenshots";
}

std::filesystem::path newScreenshotFile(const std::filesystem::path& folder) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = std::string("knockabout-") + stamp;
  std::error_code ec;
  std::filesystem::path file = folder / (base + ".png");
  for (int n = 2; std::filesystem::exists(file, ec); ++n) file = folder / (base + "-" + std::to_string(n) + ".png");
  return file;
}

}  // namespace app
