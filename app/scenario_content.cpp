// The content commands of the scenario runner:
//   slider /PATH                  [D] slider /PATH = V
//   loads                         [D] loads pending=N held=M
//   until-loaded [S]              frames of 1/60 s until no load is pending (at most S s, default 10)
//   content fail ADDRESS [MSG]    loading ADDRESS (or a label) fails with MSG from now on
//   content delay ADDRESS N       the load of ADDRESS completes N frames later than it would
//   content instant ADDRESS       the load of ADDRESS is done when it is requested
//   hold-load NAME                a load of the built-in scene NAME waits until release-load NAME
//   release-load NAME             lets it go ahead
//   textures                      [D] textures N: name, ...   the game data's texture dictionary
#include <fmt/format.h>

#include "app/scenario.h"
#include "engine/content/content_store.h"
#include "engine/ui/slider.h"
#include "game/core/data_manager.h"
#include "engine/math/parse_number.h"

namespace app {

namespace {

void usage(bool ok, const char* text) {
  if (!ok) throw ScenarioError(std::string("usage: ") + text);
}

int number(const std::string& s, const char* what) {
  try {
    std::size_t used = 0;
    int v = std::stoi(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw ScenarioError(std::string(what) + " must be a whole number: " + s);
}

}  // namespace

void addContentCommands(CommandTable& t) {
  t["load-scene"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    usage(a.size() == 1, "load-scene NAME");
    if (a[0].empty() || a[0].find_first_of("/\\.") != std::string::npos)
      throw ScenarioError("a built-in scene name has no path in it: " + a[0]);
    if (!s.booted()) {
      s.boot(a[0]);
      return;
    }
    // After boot: the scene replaces the loaded ones between two frames, as the game's own
    // scene changes do (a long soak reloads the level scene to play its levels afresh).
    s.engine().loadSceneNow(a[0]);
    s.engine().frame(0);
  };
  t["slider"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    usage(a.size() == 1, "slider /PATH");
    auto* slider = s.objectAt(a[0]).getComponent<engine::ui::Slider>();
    if (!slider) throw ScenarioError("no slider at " + a[0]);
    s.print(fmt::format("slider {} = {}", a[0], slider->value()));
  };
  t["loads"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    usage(a.empty(), "loads");
    engine::ContentStore& c = s.engine().content();
    s.print(fmt::format("loads pending={} held={}", c.pendingCount(), c.heldCount()));
  };
  t["until-loaded"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    usage(a.size() <= 1, "until-loaded [S]");
    double limit = 10;
    if (!a.empty()) {
      limit = engine::parseDouble(a[0]).value_or(-1);
      if (!(limit >= 0 && limit <= 3600)) throw ScenarioError("until-loaded: seconds must be 0 to 3600: " + a[0]);
    }
    int frames = 0;
    int most = static_cast<int>(limit * 60 + 0.5);
    while (s.engine().content().pendingCount() > 0) {
      if (frames >= most) throw ScenarioError(fmt::format("until-loaded: loads still pending after {} s", limit));
      s.runFrames(1, 1.0 / 60);
      ++frames;
    }
  };
  t["content"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    usage(!a.empty(), "content fail ADDRESS [MESSAGE] | content delay ADDRESS N | content instant ADDRESS");
    engine::ContentStore& c = s.engine().content();
    if (a[0] == "fail") {
      usage(a.size() == 2 || a.size() == 3, "content fail ADDRESS [MESSAGE]");
      c.failAddress(a[1], a.size() == 3 ? a[2] : "");
    } else if (a[0] == "delay") {
      usage(a.size() == 3, "content delay ADDRESS N");
      int n = number(a[2], "N");
      if (n < 0 || n > 100000) throw ScenarioError("content delay: N must be 0 to 100000 frames");
      c.delayAddress(a[1], n);
    } else if (a[0] == "instant") {
      usage(a.size() == 2, "content instant ADDRESS");
      c.instantAddress(a[1]);
    } else {
      throw ScenarioError("content: unknown fault " + a[0] + " (fail, delay, instant)");
    }
  };
  t["hold-load"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    usage(a.size() == 1, "hold-load NAME");
    if (s.booted()) throw ScenarioError("hold-load comes before boot");
    s.engine().content().holdBuiltInScene(a[0]);
  };
  t["release-load"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    usage(a.size() == 1, "release-load NAME");
    if (!s.engine().content().isBuiltInSceneHeld(a[0])) throw ScenarioError("no load of " + a[0] + " is held");
    s.engine().content().releaseBuiltInScene(a[0]);
  };
  t["textures"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    usage(a.empty(), "textures");
    std::string names;
    std::size_t count = 0;
    if (game::DataManager_ZAP* data = game::DataManager_ZAP::Existing()) {
      for (const auto& [name, texture] : data->textureDict) names += (names.empty() ? "" : ", ") + name;  // sorted
      count = data->textureDict.size();
    }
    s.print(fmt::format("textures {}: {}", count, names));
  };
}

}  // namespace app
