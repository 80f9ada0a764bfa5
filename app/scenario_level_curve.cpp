// "level-curve FROM TO TRIALS SEED": how hard each level is, measured by playing it. For each of
// the levels FROM..TO (numbers from 1, in the order of the level root):
//   fewest  the fewest punches that win it: every order of punches at the standing roles (up to
//           three aim points each, spread over the parts that can be reached) and at the level's
//           buttons, shortest first, up to one less than the autoplay's own count; orders that
//           leave the same roles standing with the same buttons punched count as one;
//   winrate how often a player who taps at a random part of a random standing role wins it
//           within fewest + 2 punches, over TRIALS seeded trials.
// Every try starts from the level as authored (rebuilt from its file). Prints one line a level:
//   [D] level-curve level=7 stage=park roles=2 fewest=3 winrate=0.120 trials=300 tries=41
// Slow by design (a few seconds a level); tools/levels.py runs it in parallel for every level.
#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <set>

#include "app/autoplay_aim.h"
#include "app/scenario.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "engine/scene/fields.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/camera_shake.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kSettle = 1.2;       // after a punch: a chain has time to run its course
constexpr double kLastSettle = 1.5;   // more, after the last punch a try is allowed
constexpr int kTriesPerLevel = 4000;  // the search gives up past this and keeps its best
constexpr std::size_t kAimsPerRole = 3;

struct Action {
  engine::Vec2 at;
  std::string button;  // the button's name when it is one
};

struct LevelLab {
  engine::Engine& e;
  game::GameManager_ZAP& gm;
  int index = 0;
  int tries = 0;

  std::vector<std::string>& standing() { return game::DataManager_ZAP::Instance().curLevelRoles; }
  bool won() { return standing().empty() || gm.isHitAllTheRole; }
  engine::Transform& level() { return *gm.levelRoot->child(index); }

  // The level as authored, started as the group button starts it.
  void start() {
    ++tries;
    // A shake still running from the last try's winning punch would keep pulling the camera back
    // to that level's pose, over the pose the next level sets.
    if (auto* shake = e.findObjectOfType<game::CameraShake>()) shake->StopShake();
    if (gm.curLevelManager) gm.curLevelManager->object().setActive(false);
    engine::SceneObject& fresh = e.rebuildFromPrefab(level().object());
    fresh.setActive(true);
    gm.curLevelManager = fresh.getComponent<game::LevelManager>();
    gm.isHitAllTheRole = false;
    gm.gameTime = 0;
    game::EventManager_ZAP::Instance().Emit(game::EventName::CHOOSE_LEVEL, game::emptyArgs());
    e.frame(kFrame);  // punching starts on the frame after the start
  }
  void settle(double seconds) {
    for (double t = 0; t < seconds && !won(); t += kFrame) e.frame(kFrame);
  }
  void touch(engine::TouchPhase phase, engine::Vec2 at) {
    engine::Touch t;
    t.phase = phase;
    t.position = at;
    e.input().queueTouch(t);
    e.frame(kFrame);
  }
  void punch(engine::Vec2 at) {
    touch(engine::TouchPhase::Began, at);
    touch(engine::TouchPhase::Moved, at);
    touch(engine::TouchPhase::Ended, at);
    settle(kSettle);
  }
  bool play(const std::vector<Action>& actions) {
    start();
    for (const Action& a : actions) {
      if (won()) break;
      punch(a.at);
    }
    if (!won()) settle(kLastSettle);
    return won();
  }

  engine::SceneObject* role(const std::string& name) {
    for (const auto& r : gm.curLevelManager->roles)
      if (r && r->object().name() == name) return &r->object();
    return nullptr;
  }

  // Where a player could punch now: spread over each standing role's reachable parts, then
  // each button.
  std::vector<Action> choices() {
    std::vector<Action> out;
    for (const std::string& name : standing()) {
      engine::SceneObject* r = role(name);
      if (!r) continue;
      std::vector<engine::Vec2> points = aimPoints(e, gm, *r, true, 64);
      std::size_t n = points.size();
      std::set<std::size_t> picks;
      for (std::size_t k = 0; k < std::min(n, kAimsPerRole); ++k)
        picks.insert(kAimsPerRole == 1 || n == 1 ? 0 : k * (n - 1) / (std::min(n, kAimsPerRole) - 1));
      for (std::size_t k : picks) out.push_back({points[k], {}});
    }
    std::vector<engine::SceneObject*> buttons;
    auto walk = [&](auto&& self, engine::Transform& t) -> void {
      if (!t.object().activeInHierarchy()) return;
      if (t.object().compareTag("btn")) buttons.push_back(&t.object());
      for (engine::Transform* c : t.children()) self(self, *c);
    };
    walk(walk, gm.curLevelManager->transform());
    for (engine::SceneObject* b : buttons)
      if (auto at = aimAt(e, gm, *b, false)) out.push_back({*at, b->name()});
    return out;
  }

  std::string stateKey(const std::vector<Action>& actions) {
    std::vector<std::string> names = standing();
    std::sort(names.begin(), names.end());
    std::set<std::string> pressed;
    for (const Action& a : actions)
      if (!a.button.empty()) pressed.insert(a.button);
    std::string key;
    for (const auto& n : names) key += n + ",";
    key += "|";
    for (const auto& b : pressed) key += b + ",";
    return key;
  }

  // The autoplay's own way: the first reachable standing role, or the button.
  int greedy() {
    start();
    int punches = 0;
    for (int frames = 0; !won() && punches < 40 && frames < 3600; ++frames) {
      if (auto at = nextPunchTarget(e, gm)) {
        punch(*at);
        ++punches;
      } else {
        e.frame(kFrame);
      }
    }
    if (!won()) settle(kLastSettle);
    return won() ? punches : -1;
  }

  // The fewest punches that win, shortest orders first, below `bound` (a count known to win).
  int fewest(int bound) {
    std::vector<std::vector<Action>> frontier{{}};
    std::set<std::string> seen;
    for (int depth = 1; depth < bound; ++depth) {
      std::vector<std::vector<Action>> next;
      for (const auto& prefix : frontier) {
        play(prefix);
        for (const Action& a : choices()) {
          if (tries >= kTriesPerLevel) return bound;
          std::vector<Action> seq = prefix;
          seq.push_back(a);
          if (play(seq)) return depth;
          if (seen.insert(stateKey(seq)).second) next.push_back(std::move(seq));
        }
      }
      frontier = std::move(next);
    }
    return bound;
  }

  // Taps at a random part of a random standing role, at most `punches` times.
  bool randomPlayer(std::mt19937& rng, int punches) {
    start();
    engine::Camera* cam = engine::Camera::main(e);
    for (int p = 0; p < punches && !won() && cam; ++p) {
      engine::SceneObject* r = role(standing()[std::uniform_int_distribution<std::size_t>(0, standing().size() - 1)(rng)]);
      if (!r) break;
      std::vector<engine::Collider*> parts;
      for (engine::Collider* c : r->getComponentsInChildren<engine::Collider>())
        if (c->enabled()) parts.push_back(c);
      if (parts.empty()) break;
      engine::Collider* part = parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(rng)];
      engine::Vec3 screen = cam->worldToScreenPoint(part->bounds().center);
      punch({screen.x, screen.y});
    }
    if (!won()) settle(kLastSettle);
    return won();
  }

  std::string stage() {
    // The stage is named by its floor's picture ("floor_park"): every stage has a floor, not
    // every one a sky.
    std::string found = "?";
    auto walk = [&](auto&& self, engine::Transform& t) -> void {
      for (auto& c : t.object().components()) {
        const engine::TypeInfo* type = e.registry().of(*c);
        if (!type || !type->print) continue;
        engine::FieldPrinter printer;
        type->print(*c, printer);
        for (auto& [name, value] : printer.lines)
          if (name == "texture" && value.starts_with("floor_") && found == "?") found = value.substr(6);
      }
      for (engine::Transform* child : t.children()) self(self, *child);
    };
    walk(walk, level());
    return found;
  }
};

int wholeNumber(const std::string& text, const char* what) {
  try {
    std::size_t used = 0;
    long n = std::stol(text, &used);
    if (used != text.size() || n < 0 || n > 1000000000) throw std::invalid_argument(text);
    return static_cast<int>(n);
  } catch (const std::exception&) {
    throw ScenarioError(std::string(what) + " must be a whole number: " + text);
  }
}

}  // namespace

void addLevelCurveCommands(CommandTable& t) {
  t["level-curve"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() != 4) throw ScenarioError("usage: level-curve FROM TO TRIALS SEED");
    if (!s.booted()) throw ScenarioError("level-curve needs a booted game");
    auto* gm = s.engine().findObjectOfType<game::GameManager_ZAP>();
    if (!gm || !gm->levelRoot) throw ScenarioError("level-curve needs the level scene");
    int levels = gm->levelRoot->childCount();
    int from = wholeNumber(a[0], "FROM"), to = wholeNumber(a[1], "TO");
    int trials = wholeNumber(a[2], "TRIALS"), seed = wholeNumber(a[3], "SEED");
    if (from < 1 || to > levels || from > to)
      throw ScenarioError(fmt::format("levels {}..{}: the levels are 1..{}", from, to, levels));
    for (int number = from; number <= to; ++number) {
      LevelLab lab{s.engine(), *gm, number - 1};
      int roles = 0;
      lab.start();
      roles = static_cast<int>(lab.standing().size());
      std::string stage = lab.stage();
      int bound = lab.greedy();
      if (bound < 0) throw ScenarioError(fmt::format("level-curve: the autoplay cannot win level {}", number));
      int fewest = lab.fewest(bound);
      bool exhaustive = lab.tries < kTriesPerLevel;
      int wins = 0;
      for (int k = 0; k < trials; ++k) {
        std::mt19937 rng(static_cast<std::uint32_t>(seed) * 1000003u + static_cast<std::uint32_t>(number) * 7919u +
                         static_cast<std::uint32_t>(k));
        if (lab.randomPlayer(rng, fewest + 2)) ++wins;
      }
      s.print(fmt::format("level-curve level={} stage={} roles={} fewest={}{} winrate={:.3f} trials={} tries={}", number,
                          stage, roles, exhaustive ? "" : "<=", fewest,
                          trials ? static_cast<double>(wins) / trials : 0.0, trials, lab.tries));
    }
  };
}

}  // namespace app
