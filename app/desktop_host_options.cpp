/*
 * Binds command-line options straight to the fields of the caller's settings, which CLI11 fills
 * during the parse. The settings object must therefore outlive the parse, and the values it holds
 * on entry are the defaults.
 */
#include "app/desktop_host_options.h"

#include "app/command_line_checks.h"

#include <CLI/CLI.hpp>

#include <map>


namespace app {

void addDesktopHostOptions(CLI::App& cli, engine::DesktopHostSettings& settings) {
  cli.add_option("--ad-type", settings.adType, "the host's ad type (0 turns ads off; 1, 2, 3 set the interstitial spacing)")
      ->capture_default_str();
  cli.add_option("--language", settings.language, "the host's language code")->capture_default_str();
  const std::map<std::string, engine::VideoOutcome> outcomes = {
      {"complete", engine::VideoOutcome::Complete},
      {"failed", engine::VideoOutcome::Failed},
      {"close", engine::VideoOutcome::Close}};
  // Maps a name in any letter case, such as "Failed", to its enum value before CLI11 stores it.
  cli.add_option("--video", settings.video, "how the host answers a rewarded video: complete, failed or close")
      ->transform(CLI::CheckedTransformer(outcomes, CLI::ignore_case));
  cli.add_option("--video-seconds", settings.videoSeconds, "real seconds a video plays before the host answers")
      ->check(finiteSeconds())
      ->capture_default_str();
}

}  // namespace app
