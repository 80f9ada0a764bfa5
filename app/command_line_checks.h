#pragma once
// Checks of knockabout's command-line values that CLI11 does not have: a number of seconds
// that is finite and not negative (CLI11's own number checks let nan and inf through), a
// preference path that is a regular file or nothing yet (a device or a pipe would be read for
// ever), and a market the ad manager knows as a player may choose it (CN or EN).
#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace app {

// A run of a day is the longest a command line asks for; more would in effect never end.
inline constexpr double kMostSeconds = 86400;
inline constexpr int kMostScreenSide = 16384;

CLI::Validator finiteSeconds();
CLI::Validator usablePrefsPath();
// A file to write (a capture, a screenshot): a regular file or nothing yet, never a device or a pipe.
CLI::Validator plainFilePath();
// "WxH" with whole numbers of pixels from 1 to kMostScreenSide and nothing else.
bool parseScreenSize(const std::string& text, int& width, int& height);
CLI::Validator marketName();

// Every refused command line ends the same way: "OPTION: reason" on the error stream and exit
// code 2, as a scenario line that cannot run does. Returns the exit code.
int refuse(std::string_view option, std::string_view reason);

}  // namespace app
