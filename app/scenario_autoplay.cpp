// "autoplay [N]" or "autoplay passes P [M]": plays levels as a player would (N of them, or P
// times through every level and then M more). On the level page it takes the group button's
// way in ("CHOOSE_LEVEL"), behind a result the next button's ("NEXT_LEVEL"); in play it picks a
// standing role whose body it can see from the camera and taps it, or punches the level's
// button when every standing role is hidden, until the level is won.
#include <fmt/format.h>

#include <optional>

#include "app/autoplay_aim.h"
#include "app/autoplay_watch.h"
#include "app/scenario.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/role.h"
#include "game/ui/game_page.h"
#include "game/ui/level_page.h"
#include "game/ui/result_panel.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kGiveUpSeconds = 60;
constexpr double kWaitAfterPunch = 1.0;  // a chain reaction has time to run its course

struct Autoplayer {
  ScenarioSession& s;
  engine::Engine& e;
  game::GameManager_ZAP& gm;
  AutoplayWatch& watch;
  double clock = 0;
  int level = 0;
  AutoplayPart part = AutoplayPart::Play;

  struct Watched {
    AutoplayWatch& watch;
    Watched(AutoplayWatch& w, int level, AutoplayPart part) : watch(w) {
      if (watch.enter) watch.enter(level, part);
    }
    ~Watched() {
      if (watch.leave) watch.leave();
    }
  };

  void frame() {
    {
      Watched w(watch, level, part);
      e.frame(kFrame);
    }
    s.tally().afterFrame(e);
    clock += kFrame;
  }
  void touch(engine::TouchPhase phase, engine::Vec2 at) {
    engine::Touch t;
    t.phase = phase;
    t.position = at;
    {
      Watched w(watch, level, part);
      e.input().queueTouch(t);
    }
    frame();
  }
  void tap(engine::Vec2 at) {
    touch(engine::TouchPhase::Began, at);
    touch(engine::TouchPhase::Moved, at);
    touch(engine::TouchPhase::Ended, at);
  }

  bool shown(const engine::Component* c) const { return c && c->object().activeInHierarchy(); }

  void playOne() {
    int levelNumber = gm.curLevelManager ? gm.curLevelManager->transform().siblingIndex() + 1 : 0;
    level = levelNumber;
    part = AutoplayPart::Activation;
    {
      Watched w(watch, level, part);
      if (shown(gm.resultPanel.get())) {
        game::EventManager_ZAP::Instance().Emit(game::EventName::NEXT_LEVEL, game::emptyArgs());
      } else if (!gm.isStartGame) {
        game::EventManager_ZAP::Instance().Emit(game::EventName::CHOOSE_LEVEL, game::emptyArgs());
      }
    }
    frame();  // punching starts on the frame after the start
    if (gm.curLevelManager) level = gm.curLevelManager->transform().siblingIndex() + 1;
    part = AutoplayPart::Play;
    clock = 0;
    int punches = 0;
    auto& standing = game::DataManager_ZAP::Instance().curLevelRoles;
    while (!standing.empty() && !gm.isHitAllTheRole && clock < kGiveUpSeconds) {
      std::optional<engine::Vec2> at = nextPunchTarget(e, gm);
      if (!at) {
        frame();
        continue;
      }
      std::size_t before = standing.size();
      tap(*at);
      ++punches;
      double waited = 0;
      while (waited < kWaitAfterPunch && !standing.empty()) {
        frame();
        waited += kFrame;
        if (standing.size() < before && waited > 0.3) break;
      }
    }
    bool won = standing.empty() || gm.isHitAllTheRole;
    double seconds = clock;
    s.print(fmt::format("autoplay level={} punches={} seconds={:.2f} won={}", levelNumber, punches, seconds,
                        won ? "true" : "false"));
    if (!won) throw ScenarioError(fmt::format("autoplay could not win level {}", levelNumber));
    // The result panel comes up three seconds after the win.
    part = AutoplayPart::ResultWait;
    for (int i = 0; i < 400 && !shown(gm.resultPanel.get()); ++i) frame();
  }
};

}  // namespace

void addAutoplayCommands(CommandTable& t) {
  t["autoplay"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    bool passes = !a.empty() && a[0] == "passes";
    if (passes ? (a.size() < 2 || a.size() > 3) : a.size() > 1)
      throw ScenarioError("usage: autoplay [N]  or  autoplay passes P [M]");
    if (!s.booted()) throw ScenarioError("autoplay needs a booted game");
    auto* gm = s.engine().findObjectOfType<game::GameManager_ZAP>();
    if (!gm || !gm->levelRoot) throw ScenarioError("autoplay needs the level scene");
    auto count = [](const std::string& text, const char* what) {
      try {
        std::size_t used = 0;
        int n = std::stoi(text, &used);
        if (used != text.size() || n < 0) throw std::invalid_argument(text);
        return n;
      } catch (const std::exception&) {
        throw ScenarioError(std::string(what) + text);
      }
    };
    int perPass = gm->levelRoot->childCount();
    int levels = perPass;
    if (passes) {
      long long total = static_cast<long long>(count(a[1], "P must be a whole number of passes: ")) * perPass;
      if (a.size() == 3) total += count(a[2], "M must be a whole number of levels: ");
      if (total > 1000000) throw ScenarioError("autoplay passes: more than a million levels");
      levels = static_cast<int>(total);
    } else if (a.size() == 1) {
      levels = count(a[0], "N must be a whole number of levels: ");
    }
    Autoplayer player{s, s.engine(), *gm, s.extension<AutoplayWatch>()};
    for (int i = 0; i < levels; ++i) player.playOne();
  };
}

}  // namespace app
