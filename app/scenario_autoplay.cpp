// "autoplay [N]": plays levels as a player would. On the level page it takes the group button's
// way in ("CHOOSE_LEVEL"), behind a result the next button's ("NEXT_LEVEL"); in play it picks a
// standing role whose body it can see from the camera and taps it, or punches the level's
// button when every standing role is hidden, until the level is won.
#include <fmt/format.h>

#include <optional>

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

  bool onScreen(engine::Vec3 p) const {
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < e.input().screenWidth && p.y < e.input().screenHeight;
  }

  // A screen point whose punch ray reaches `target`'s own object or, for a role, one of its parts.
  std::optional<engine::Vec2> aimAt(engine::SceneObject& target, bool isRole) {
    engine::Camera* cam = engine::Camera::main(e);
    if (!cam || !target.activeInHierarchy()) return std::nullopt;
    for (engine::Collider* c : target.getComponentsInChildren<engine::Collider>()) {
      if (!c->enabled()) continue;
      engine::Vec3 centre = c->bounds().center;
      engine::Vec3 screen = cam->worldToScreenPoint(centre);
      if (!onScreen(screen)) continue;
      engine::Vec2 at{screen.x, screen.y};
      auto hit = engine::Physics::Raycast(e, cam->screenPointToRay(at), gm.maxHitRange,
                                          static_cast<uint32_t>(gm.clickableLayer));
      if (!hit || !hit->collider) continue;
      engine::SceneObject& struck = hit->collider->object();
      bool reaches = isRole ? struck.getComponentInParent<game::Role>() == target.getComponent<game::Role>()
                            : &struck == &target;
      if (reaches) return at;
    }
    return std::nullopt;
  }

  std::optional<engine::Vec2> nextTarget() {
    auto& standing = game::DataManager_ZAP::Instance().curLevelRoles;
    game::LevelManager* level = gm.curLevelManager.get();
    if (!level) return std::nullopt;
    for (const std::string& name : standing) {
      for (const auto& r : level->roles)
        if (r && r->object().name() == name)
          if (auto at = aimAt(r->object(), true)) return at;
    }
    // Every standing role is out of reach: try the level's button.
    std::optional<engine::Vec2> button;
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
      if (button || !t.object().activeInHierarchy()) return;
      if (t.object().compareTag("btn")) button = aimAt(t.object(), false);
      for (engine::Transform* c : t.children()) walk(*c);
    };
    walk(level->transform());
    return button;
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
      std::optional<engine::Vec2> at = nextTarget();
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
