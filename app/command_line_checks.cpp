#include "app/command_line_checks.h"

#include <cmath>
#include <iostream>

#include "engine/prefs/file_pref_store.h"
#include "engine/prefs/plain_file.h"

namespace app {

CLI::Validator finiteSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double v = 0;
        if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || v < 0 || v > kMostSeconds)
          return "expects a number of seconds from 0 to " + std::to_string(static_cast<int>(kMostSeconds)) +
                 " (a day): " + text;
        return "";
      },
      "SECONDS");
}

CLI::Validator plainFilePath() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::string problem = engine::plainFileProblem(text);
        return problem.empty() ? "" : text + " " + problem;
      },
      "FILE");
}

bool parseScreenSize(const std::string& text, int& width, int& height) {
  auto side = [](std::string_view digits, int& out) {
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    out = std::stoi(std::string(digits));
    return out >= 1 && out <= kMostScreenSide;
  };
  std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return side(std::string_view(text).substr(0, x), width) && side(std::string_view(text).substr(x + 1), height);
}

CLI::Validator usablePrefsPath() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::string problem = engine::prefsPathProblem(text);
        return problem.empty() ? "" : text + " " + problem;
      },
      "FILE");
}

CLI::Validator marketName() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return text == "CN" || text == "EN" ? "" : "expects CN (domestic: Chinese) or EN (overseas: English), not " + text;
      },
      "CN|EN");
}

int refuse(std::string_view option, std::string_view reason) {
  std::cerr << option << ": " << reason << '\n';
  return 2;
}

}  // namespace app
