// "autoplay [N]" or "autoplay passes P [M]": plays levels as a player would (N of them, or P
// times through every level and then M more). On the level page it takes the group button's
// way in ("CHOOSE_LEVEL"), behind a result the next button's ("NEXT_LEVEL"); in play it picks a
// standing role whose body it can see from the camera and taps it, or punches the level's
// button when every standing role is hidden, until the level is won.
//
// It also tells how long the level's bodies took to come to rest after the last punch. At rest
// means: no dynamic body on an active object moves faster than kRestSpeed or turns faster than
// kRestTurn, from that moment on until the level is hidden behind the result. The time is from
// the frame of the last punch's tap to the first frame of that still stretch; a level whose
// bodies still move at the frame before it hides is reported as never at rest.
#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "app/autoplay_aim.h"
#include "app/autoplay_watch.h"
#include "app/scenario.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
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
constexpr float kRestSpeed = 0.01f;        // m/s
constexpr float kRestTurn = 0.05f;         // rad/s

struct Autoplayer {
  ScenarioSession& s;
  engine::Engine& e;
  game::GameManager_ZAP& gm;
  AutoplayWatch& watch;
  double clock = 0;
  int level = 0;
  AutoplayPart part = AutoplayPart::Play;
  // The rest measurement: the clock at the last punch and at the last frame something moved.
  double lastPunchAt = 0;
  double lastMovingAt = 0;
  float fastest = 0;  // the fastest body's speed in the last frame measured
  std::string fastestName{};

  bool levelShown() const {
    return gm.curLevelManager && gm.curLevelManager->object().activeInHierarchy() &&
           gm.curLevelManager->transform().siblingIndex() + 1 == level;
  }
  // Whether a dynamic body of the shown level still moves; called after each frame.
  void watchRest() {
    if (!levelShown()) return;
    fastest = 0;
    bool moving = false;
    for (engine::Rigidbody* b : e.findObjectsOfType<engine::Rigidbody>()) {
      if (b->isKinematic() || b->bodyId().isNull()) continue;
      float v = b->velocity().magnitude();
      if (v > fastest) {
        fastest = v;
        fastestName = b->object().path();
      }
      if (v > kRestSpeed || b->angularVelocity().magnitude() > kRestTurn) moving = true;
    }
    if (moving) lastMovingAt = clock;
  }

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
    watchRest();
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
    lastPunchAt = lastMovingAt = 0;
    int punches = 0;
    auto& standing = game::DataManager_ZAP::Instance().curLevelRoles;
    while (!standing.empty() && !gm.isHitAllTheRole && clock < kGiveUpSeconds) {
      std::optional<engine::Vec2> at = nextPunchTarget(e, gm);
      if (!at) {
        frame();
        continue;
      }
      std::size_t before = standing.size();
      lastPunchAt = clock;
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
    // The result panel comes up three seconds after the win (a scenario may set a longer delay to
    // watch the bodies for longer).
    part = AutoplayPart::ResultWait;
    bool stillMoving = false;
    for (int i = 0; i < 1200 && !shown(gm.resultPanel.get()); ++i) {
      bool wasShown = levelShown();
      double before = clock;
      frame();
      if (wasShown && !levelShown()) stillMoving = lastMovingAt >= before - kFrame / 2;
    }
    if (stillMoving) {
      s.print(fmt::format("autoplay rest level={} never (moving when it hides, {:.3f} m/s) {}", levelNumber, fastest,
                          fastestName));
    } else {
      s.print(fmt::format("autoplay rest level={} after={:.2f}", levelNumber,
                          std::max(0.0, lastMovingAt + kFrame - lastPunchAt)));
    }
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
