/*
 * Builds CLI11 validators whose functions accept a value by returning an empty string and reject
 * it by returning the error text.
 */
#include "app/command_line_checks.h"

#include <cmath>

#include "engine/prefs/file_pref_store.h"

namespace app {

CLI::Validator finiteSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double v = 0;
        // The cast comes first because it fills v. The sign test alone would let nan through,
        // since nan < 0 is false.
        if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || v < 0)
          return "expects a finite number of seconds, not negative: " + text;
        return "";
      },
      "SECONDS");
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

}  // namespace app
