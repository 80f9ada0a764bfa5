// The commands a session record is written in (see session_record.h):
//   record VERSION CONTENT   the game version and content digest the record was made with; a
//                            difference is said in one warning line and the run plays on
//   market CN|EN             before boot: the ad manager's market, as --market set it
//   resize W H               the screen is W x H pixels from now on (the window was resized)
//   post METHOD [ARG]        a host callback as the host sends it: delivered at the start of the
//                            next frame (callback delivers at once)
//   step DT [PHASE X Y]      one frame of DT seconds, with the first touch in PHASE at (X, Y), or none
//   digest                   "[D] digest HASH" of the game's observable state (state_digest.h)
#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/scenario.h"
#include "app/scenario_replay.h"
#include "app/session_record.h"
#include "app/state_digest.h"
#include "engine/host/host_bridge.h"
#include "engine/math/parse_number.h"
#include "engine/scene/field_overrides.h"

namespace app {

namespace {

void expectArgs(const std::vector<std::string>& a, std::size_t min, std::size_t max, const char* usage) {
  if (a.size() < min || a.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

double finiteNumber(const std::string& text, const char* what) {
  auto v = engine::parseDouble(text);
  if (!v || !std::isfinite(*v)) throw ScenarioError(std::string("not a finite number for ") + what + ": " + text);
  return *v;
}

float coordinate(const std::string& text, const char* what) {
  finiteNumber(text, what);
  // Read as a float, not a double cast, so that the recorder's shortest float text reads back
  // exactly.
  return *engine::parseFloat(text);
}

int screenSide(const std::string& text) {
  double v = finiteNumber(text, "a screen side");
  if (v < 1 || v > 16384 || v != std::floor(v)) throw ScenarioError("not a screen side (1 to 16384 pixels): " + text);
  return static_cast<int>(v);
}

}  // namespace

namespace {
struct ContentDigestOnce {
  std::optional<std::string> digest;
};

// What SessionRecorder writes. A command added to records goes here too.
constexpr std::string_view kRecordCommands[] = {"record", "seed",       "resize", "prefs", "host",  "market",
                                                "boot",   "load-scene", "post",   "step",  "digest"};
}  // namespace

bool isRecordCommand(std::string_view name) {
  for (std::string_view c : kRecordCommands)
    if (c == name) return true;
  return false;
}

std::string recordCommandNames() {
  std::string names;
  for (std::string_view c : kRecordCommands) names.append(names.empty() ? "" : ", ").append(c);
  return names;
}

void addReplayCommands(CommandTable& t) {
  t["record"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 2, 2, "record VERSION CONTENT");
    std::string version = gameVersion();
    // The content's digest reads every file of it: once a run, however many record lines.
    std::optional<std::string>& digest = s.extension<ContentDigestOnce>().digest;
    if (!digest) digest = contentDigest(s.options().run.contentRoot);
    const std::string& content = *digest;
    if (a[0] != version || a[1] != content)
      s.engine().log().warning("this record was made by game " + a[0] + " on content " + a[1] + "; this is game " +
                               version + " on content " + content + ", so it may play differently");
  };
  t["market"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 1, 1, "market CN|EN");
    if (a[0] != "CN" && a[0] != "EN") throw ScenarioError("a market is CN or EN, not " + a[0]);
    if (s.booted()) throw ScenarioError("market sets the ad manager as its scene loads: put it before boot");
    try {
      engine::FieldOverrides::of(s.engine()).set(s.engine(), "ADManager", "Locale_area", a[0]);
    } catch (const engine::FieldOverrideError& e) {
      throw ScenarioError(e.what());
    }
  };
  t["resize"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 2, 2, "resize W H");
    s.engine().input().screenWidth = screenSide(a[0]);
    s.engine().input().screenHeight = screenSide(a[1]);
  };
  t["post"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 1, 2, "post METHOD [ARG]");
    engine::HostBridge::require(s.engine()).post(a[0], a.size() > 1 ? std::optional<std::string>(a[1]) : std::nullopt);
  };
  t["step"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() != 1 && a.size() != 4) throw ScenarioError("usage: step DT [PHASE X Y]");
    double dt = finiteNumber(a[0], "DT");
    if (dt < 0 || dt > 10) throw ScenarioError("a frame's time must be between 0 and 10 seconds: " + a[0]);
    if (a.size() == 4) {
      engine::Touch touch;
      if (!engine::parseTouchPhase(a[1], touch.phase)) throw ScenarioError("unknown touch phase " + a[1]);
      touch.position = {coordinate(a[2], "X"), coordinate(a[3], "Y")};
      s.engine().input().queueTouch(touch);
    }
    s.engine().frame(dt);
    ReplayHooks& hooks = s.extension<ReplayHooks>();
    if (hooks.afterStep) hooks.afterStep(s, dt);
  };
  t["digest"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    expectArgs(a, 0, 0, "digest");
    s.print("digest " + stateDigest(s.engine()));
  };
}

}  // namespace app
