// "autoplay [N]": plays levels as a player would. On the level page it takes the group button's
// way in ("CHOOSE_LEVEL"), behind a result the next button's ("NEXT_LEVEL"); in play it picks a
// standing role whose body it can see from the camera and taps it, or punches the level's
// button when every standing role is hidden, until the level is won.
#include <fmt/format.h>

#include <optional>

#include "app/autoplay_aim.h"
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
  double clock = 0;

  void frame() {
    e.frame(kFrame);
    s.tally().afterFrame(e);
    clock += kFrame;
  }
  void touch(engine::TouchPhase phase, engine::Vec2 at) {
    engine::Touch t;
    t.phase = phase;
    t.position = at;
    e.input().queueTouch(t);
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
    if (shown(gm.resultPanel.get())) {
      game::EventManager_ZAP::Instance().Emit(game::EventName::NEXT_LEVEL, game::emptyArgs());
    } else if (!gm.isStartGame) {
      game::EventManager_ZAP::Instance().Emit(game::EventName::CHOOSE_LEVEL, game::emptyArgs());
    }
    frame();  // punching starts on the frame after the start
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
    for (int i = 0; i < 400 && !shown(gm.resultPanel.get()); ++i) frame();
  }
};

}  // namespace

void addAutoplayCommands(CommandTable& t) {
  t["autoplay"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() > 1) throw ScenarioError("usage: autoplay [N]");
    if (!s.booted()) throw ScenarioError("autoplay needs a booted game");
    auto* gm = s.engine().findObjectOfType<game::GameManager_ZAP>();
    if (!gm || !gm->levelRoot) throw ScenarioError("autoplay needs the level scene");
    int levels = gm->levelRoot->childCount();
    if (a.size() == 1) {
      try {
        std::size_t used = 0;
        levels = std::stoi(a[0], &used);
        if (used != a[0].size() || levels < 0) throw std::invalid_argument(a[0]);
      } catch (const std::exception&) {
        throw ScenarioError("N must be a whole number of levels: " + a[0]);
      }
    }
    Autoplayer player{s, s.engine(), *gm};
    for (int i = 0; i < levels; ++i) player.playOne();
  };
}

}  // namespace app
