#pragma once
// Checks of knockabout's command-line values that CLI11 does not have: a number of seconds
// that is finite and not negative (CLI11's own number checks let nan and inf through), a
// preference path that is a regular file or nothing yet (a device or a pipe would be read for
// ever), and a market the ad manager knows as a player may choose it (CN or EN).
#include <CLI/CLI.hpp>

namespace app {

CLI::Validator finiteSeconds();
CLI::Validator usablePrefsPath();
CLI::Validator marketName();

}  // namespace app
