// The host's commands: the recording host's answers, field overrides of the scenes to load, and
// host callbacks. A scenario plays against the recording host, which prints each call it takes
// as a "[H] " line the moment it takes it.
#include <ostream>

#include "app/scenario.h"
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "engine/scene/field_overrides.h"
#include "game/platform/host_methods.h"

namespace app {

namespace {

// Commands that script the host's answers go through here, so they stop with a scenario error when
// the run uses some other host.
engine::RecordingHost& recordingHost(ScenarioSession& s) {
  engine::RecordingHost* host = s.run().recordingHost();
  if (!host) throw ScenarioError("this run plays against another host than the recording one");
  return *host;
}

// The whole text must be a number: "12x" parses as 12 but uses two of three characters and is
// refused. The range check matters where long is wider than int. Bad text, leftovers and overflow
// all end in the one error below.
int parseAnswer(const std::string& text) {
  try {
    std::size_t used = 0;
    long v = std::stol(text, &used);
    if (used == text.size() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
  } catch (const std::exception&) {
  }
  throw ScenarioError("not an integer: " + text);
}

}  // namespace

void addHostCommands(CommandTable& t) {
  t["host"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    const char* usage = "usage: host ggtype N | host language N | host absent | host fail METHOD";
    if (a.empty()) throw ScenarioError(usage);
    engine::RecordingHost& host = recordingHost(s);
    // The argument count is part of each match, so a known word with too many or too few arguments
    // falls through to the usage error.
    if (a[0] == "ggtype" && a.size() == 2) {
      host.setAnswer(game::HostMethod::getGGtype, parseAnswer(a[1]));
    } else if (a[0] == "language" && a.size() == 2) {
      host.setAnswer(game::HostMethod::getLanguageType, parseAnswer(a[1]));
    } else if (a[0] == "absent" && a.size() == 1) {
      host.setAbsent(true);
    } else if (a[0] == "fail" && a.size() == 2) {
      host.failMethod(a[1]);
    } else {
      throw ScenarioError(usage);
    }
  };

  t["set"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() != 2) throw ScenarioError("usage: set TYPE.FIELD VALUE");
    if (s.booted()) throw ScenarioError("set changes scenes as they load: put it before boot");
    // Only the first dot splits: "A.b.c" gives type "A" and field "b.c". A dot at either end would
    // leave one half empty and is refused.
    auto dot = a[0].find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == a[0].size())
      throw ScenarioError("expected TYPE.FIELD: " + a[0]);
    try {
      engine::FieldOverrides::of(s.engine()).set(s.engine(), a[0].substr(0, dot), a[0].substr(dot + 1), a[1]);
    } catch (const engine::FieldOverrideError& e) {
      // Rethrown as the runner's own error type, keeping the reason.
      throw ScenarioError(e.what());
    }
  };

  t["callback"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.empty() || a.size() > 2) throw ScenarioError("usage: callback METHOD [ARG]");
    // Goes through the bridge and not the recording host, so this command does not ask which host
    // the run has. A missing ARG is delivered as no value, which is distinct from an empty string.
    engine::HostBridge& bridge = engine::HostBridge::require(s.engine());
    bridge.deliver(a[0], a.size() > 1 ? std::optional<std::string>(a[1]) : std::nullopt);
  };
}

}  // namespace app
