// Loads every scene and prefab of the game and reports, by object path, content that breaks what
// the gameplay code expects of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "engine/animation/animator.h"
#include "engine/animation/particle_effect.h"
#include "engine/physics/physics.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/level_props.h"
#include "game/gameplay/level_scripts.h"
#include "game/gameplay/level_triggers.h"
#include "game/gameplay/role.h"
#include "game/gameplay/wooden_box.h"
#include "game_harness.h"
#include "gameplay_support.h"
#include "stage_geometry.h"

using namespace game;
using game::testing::GameHarness;

namespace {

using Problems = std::vector<std::string>;

void walk(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& fn) {
  fn(o);
  for (engine::Transform* c : o.transform().children()) walk(c->object(), fn);
}

bool hasTagged(engine::SceneObject& root, const char* tag) {
  bool found = false;
  walk(root, [&](engine::SceneObject& o) { found |= o.compareTag(tag); });
  return found;
}

void checkObject(engine::SceneObject& o, Problems& out) {
  std::string at = o.path() + ": ";
  if (o.compareTag("box") && !o.getComponent<WoodenBox>()) out.push_back(at + "tagged box without a WoodenBox");
  if (o.compareTag("ItemFragment") && !o.getComponent<engine::Rigidbody>())
    out.push_back(at + "tagged ItemFragment without a rigid body");
  if (auto* box = o.getComponent<WoodenBox>()) {
    (void)box;
    int pieces = 0;
    walk(o, [&](engine::SceneObject& p) { pieces += &p != &o && p.getComponent<engine::Rigidbody>(); });
    if (pieces == 0) out.push_back(at + "a wooden box without pieces");
  }
  if (o.getComponent<Role>()) {
    int bodies = 0;
    walk(o, [&](engine::SceneObject& p) {
      bodies += p.getComponent<engine::Rigidbody>() != nullptr;
      if (p.getComponent<engine::Collider>() && !p.getComponent<engine::Rigidbody>())
        out.push_back(p.path() + ": a role's collider without its own rigid body");
    });
    if (bodies == 0) out.push_back(at + "a role without rigid bodies");
    if (!o.getComponent<engine::Animator>()) out.push_back(at + "a role without an animator on its root");
  }
  if (auto* gm = o.getComponent<GameManager_ZAP>()) {
    for (auto* templ : {gm->hitRoleEffects.get(), gm->hitObjectEffects.get()}) {
      if (!templ) out.push_back(at + "an effect template is not set");
      else if (!templ->getComponent<engine::ParticleEffect>())
        out.push_back(templ->path() + ": an effect template without a particle effect");
    }
  }
  if (auto* level = o.getComponent<LevelManager>()) {
    std::set<std::string> names;
    if (level->roles.empty()) out.push_back(at + "a level without roles");
    for (const auto& r : level->roles) {
      if (!r) {
        out.push_back(at + "an empty entry in roles");
        continue;
      }
      if (!names.insert(r->object().name()).second) out.push_back(r->object().path() + ": a role name used twice");
      if (!r->object().getComponent<Role>()) out.push_back(r->object().path() + ": listed as a role without a Role");
    }
    if (hasTagged(o, "btn") && !o.getComponent<BaseTriggerEvents>())
      out.push_back(at + "a button without a trigger on the level");
    if (auto* l15 = o.getComponent<Level_15>(); l15 && !l15->UFO) out.push_back(at + "Level_15 without its UFO");
  }
}

Problems check(engine::SceneObject& root) {
  Problems out;
  walk(root, [&](engine::SceneObject& o) { checkObject(o, out); });
  return out;
}

std::string join(const Problems& p) {
  std::string s;
  for (auto& l : p) s += "  " + l + "\n";
  return s;
}

TEST(ContentCheck, EveryPrefabLoadsAndMeetsTheGameplayExpectations) {
  std::filesystem::path root = KA_CONTENT_DIR;
  int checked = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(root / "prefabs")) {
    if (entry.path().extension() != ".json") continue;
    // Interface prefabs bind to objects of the scene that holds them: checked with the scenes.
    if (entry.path().parent_path().filename() == "ui") continue;
    GameHarness h;
    SCOPED_TRACE(entry.path().string());
    engine::SceneObject* o = nullptr;
    try {
      o = &h.e().loadPrefab(entry.path());
    } catch (const std::exception& e) {
      ADD_FAILURE() << "does not load: " << e.what();
      continue;
    }
    Problems p = check(*o);
    EXPECT_TRUE(p.empty()) << join(p);
    ++checked;
  }
  EXPECT_GE(checked, 20 + 4 + 3);  // levels, roles, box and effects at least
}

TEST(ContentCheck, EverySceneLoadsAndTheLevelSceneHoldsItsLevels) {
  // Loading checks every button binding of the scene and of the interface prefabs it holds.
  std::vector<std::string> scenes;
  for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KA_CONTENT_DIR) / "scenes"))
    if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
  EXPECT_GE(scenes.size(), 2u);
  for (const std::string& scene : scenes) {
    GameHarness h;
    SCOPED_TRACE(scene);
    ASSERT_NO_THROW(h.e().loadSceneNow(scene));
    Problems p;
    for (auto* o : h.e().activeScene().roots) {
      Problems q = check(*o);
      p.insert(p.end(), q.begin(), q.end());
    }
    EXPECT_TRUE(p.empty()) << join(p);
  }

  GameHarness h;
  h.loadLevelScene();
  engine::Transform& levels = h.at("/LevelRoot").transform();
  ASSERT_GE(levels.childCount(), 20);
  for (int i = 0; i < levels.childCount(); ++i) {
    engine::SceneObject& level = levels.child(i)->object();
    EXPECT_EQ(level.name(), "Level_" + std::to_string(i + 1));
    EXPECT_NE(level.getComponent<LevelManager>(), nullptr) << level.path();
  }
  auto level = [&](int n) -> engine::SceneObject& { return levels.child(n - 1)->object(); };
  // The scripted levels at their numbers.
  EXPECT_NE(level(7).getComponent<LevelTrigger_7>(), nullptr);
  EXPECT_NE(level(18).getComponent<LevelTrigger_18>(), nullptr);
  EXPECT_TRUE(hasTagged(level(7), "btn") && hasTagged(level(18), "btn"));
  EXPECT_NE(level(11).getComponentInChildren<Level11_Role_RotateAni>(true), nullptr);
  EXPECT_NE(level(12).getComponentInChildren<Level12_Role_RotateAni1>(true), nullptr);
  EXPECT_NE(level(12).getComponentInChildren<Level_12_Role>(true), nullptr);
  EXPECT_NE(level(15).getComponent<Level_15>(), nullptr);
  EXPECT_NE(level(16).getComponent<Level_16>(), nullptr);
  ASSERT_NE(level(20).getComponent<Level_20>(), nullptr);
  EXPECT_EQ(level(20).getComponent<Level_20>()->roles.size(), 2u);
  int withBoxes = 0;
  for (int i = 1; i <= 20; ++i) withBoxes += hasTagged(level(i), "box");
  EXPECT_GE(withBoxes, 3);
}

TEST(ContentCheck, BrokenContentIsReportedByPath) {
  GameHarness h;
  engine::Engine& e = h.e();
  auto& root = e.createObject("Stage");
  e.createObject("Crate", &root.transform()).setTag("box");
  e.createObject("Shard", &root.transform()).setTag("ItemFragment");
  auto& ghost = e.createObject("Ghost", &root.transform());
  ghost.addComponent<engine::Animator>();
  ghost.addComponent<Role>();
  auto& role = e.loadPrefab(std::filesystem::path(KA_CONTENT_DIR) / "prefabs/role.json", &root.transform());
  auto& hat = e.createObject("Hat", &role.transform().find("Hips/Spine/Chest/Head")->object().transform());
  hat.addComponent<engine::BoxCollider>();
  auto& fx = e.createObject("Fx", &root.transform());
  auto& gm = e.createObject("Manager");
  gm.setActive(false);  // never woken: this is no level scene
  gm.addComponent<GameManager_ZAP>().hitObjectEffects = &fx;
  Problems p = check(root);
  Problems q = check(gm);
  p.insert(p.end(), q.begin(), q.end());
  std::set<std::string> got(p.begin(), p.end());
  for (const char* want : {"/Stage/Crate: tagged box without a WoodenBox",
                           "/Stage/Shard: tagged ItemFragment without a rigid body",
                           "/Stage/Ghost: a role without rigid bodies",
                           "/Stage/Role/Hips/Spine/Chest/Head/Hat: a role's collider without its own rigid body",
                           "/Stage/Fx: an effect template without a particle effect",
                           "/Manager: an effect template is not set"})
    EXPECT_EQ(got.count(want), 1u) << want << "\n" << join(p);
}


// ---------------------------------------------------------------------------------------------
// Geometry: how each level stands in front of its camera once its poses have settled.

constexpr float kRestTolerance = 0.03f;   // a part that rests is this close to its support
constexpr float kMostlyVisible = 0.6f;    // of a role's screen rectangle, not hidden by nearer things
// The part of the screen the level shows in: above the banner strip, below the numbers.
constexpr float kViewBottom = 0.075f, kViewTop = 0.88f;
constexpr float kLargeEnough = 0.14f;     // a role's longer screen side, of the screen's height, to aim at
constexpr float kHeadVisible = 0.6f;      // of a role's head, not hidden by nearer things
// The face turned no further from the camera than this: a profile still reads, a back does not.
constexpr float kMostFaceTurnDegrees = 100.0f;
constexpr float kMostBowDegrees = 50.0f;  // below the horizontal

// The parts whose lowest point must rest on a support, by pose: each group rests as a whole
// (its lowest point), so a foot lifted in a hop or a stride is fine.
std::vector<std::vector<std::string>> restingParts(AniArgumentEnum pose) {
  const std::vector<std::string> feet{"LowerLeg_L", "LowerLeg_R"};
  switch (pose) {
    case AniArgumentEnum::Cesuo:
    case AniArgumentEnum::KouJiao:
    case AniArgumentEnum::Qiche:
    case AniArgumentEnum::Dangqiuqian: return {{"Hips"}};
    case AniArgumentEnum::Shuiluohan: return {{"Hips"}, feet};  // lying: the upper leg lies on the lower
    case AniArgumentEnum::Houkongfan: return {{"LowerArm_L", "LowerArm_R"}};  // a handstand
    case AniArgumentEnum::Qidao:
    case AniArgumentEnum::DanShouFuWoChen: return {feet};
    case AniArgumentEnum::Diao: return {};  // hangs by the hands: see grippingParts
    default: return {feet};
  }
}

std::string fmt(const char* f, double a, double b = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

std::string where(engine::Vec3 p) {
  char buf[80];
  std::snprintf(buf, sizeof buf, " at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

// One fault: what kind for which role (the key), how bad, and the line that says so.
// The parts whose highest point must hold on to a support (a bar), by pose.
std::vector<std::string> grippingParts(AniArgumentEnum pose) {
  if (pose == AniArgumentEnum::Diao) return {"LowerArm_L", "LowerArm_R"};
  return {};
}

struct Finding {
  std::string key;
  float amount;
  std::string text;
};
using Findings = std::vector<Finding>;

// Every fault of one level at this moment, as "ROLE: what and how much".
Findings measureLevel(engine::SceneObject& level, engine::Camera& cam) {
  using engine::Vec3;
  Findings out;
  game::testing::LevelShapes shapes(level);
  // A door opens when its button is punched: what it hides is not hidden for good.
  for (auto* trigger : level.getComponents<BaseTriggerEvents>())
    if (auto* t = dynamic_cast<DoorTrigger*>(trigger); t && t->door) shapes.ignore(&t->door->object());
  engine::Vec2 screen = cam.screenSize();
  for (engine::SceneObject* role : shapes.roles) {
    const Role* r = role->getComponent<Role>();
    auto* anim = role->getComponent<engine::Animator>();
    AniArgumentEnum pose = anim ? static_cast<AniArgumentEnum>(anim->getInteger("arg")) : r->currentAnimation;
    std::string at = level.name() + "/" + role->name() + " (" + engine::enumName(pose) + "): ";
    auto parts = shapes.partsOf(role);
    // Sinking into a support.
    float deepest = 0;
    std::string deepPart, deepInto;
    for (const auto* p : parts)
      for (Vec3 v : game::testing::worldSurfacePoints(*p))
        for (const auto& s : shapes.supports)
          if (float d = game::testing::depthInside(s, v); d > deepest) {
            deepest = d;
            deepPart = p->renderer->object().name();
            deepInto = s.object->name();
          }
    if (deepest > kRestTolerance)
      out.push_back({at + "inside", deepest, at + deepPart + fmt(" is %.2f m inside ", deepest) + deepInto});
    // Resting: the lowest points of each group sit on a support's top. A part lying level (hips
    // across a narrow saddle) rests anywhere along its underside, so every point within
    // kLevelBand of the lowest, and the middle of those points, may be the one that rests.
    constexpr float kLevelBand = 0.01f;
    for (const auto& group : restingParts(pose)) {
      std::vector<Vec3> points;
      Vec3 lowest{0, std::numeric_limits<float>::infinity(), 0};
      for (const auto* p : parts) {
        if (std::find(group.begin(), group.end(), p->renderer->object().name()) == group.end()) continue;
        for (Vec3 v : game::testing::worldSurfacePoints(*p)) {
          points.push_back(v);
          if (v.y < lowest.y) lowest = v;
        }
      }
      if (!std::isfinite(lowest.y)) {
        out.push_back({at + group.front(), 1, at + "has no part named " + group.front()});
        continue;
      }
      std::vector<Vec3> resting;
      Vec3 middle{0, 0, 0};
      for (Vec3 v : points)
        if (v.y <= lowest.y + kLevelBand) {
          resting.push_back(v);
          middle = middle + v;
        }
      resting.push_back(middle * (1.0f / static_cast<float>(resting.size())));
      float gap = std::numeric_limits<float>::infinity();
      for (Vec3 v : resting) {
        for (const auto& s : shapes.supports)
          if (auto above = game::testing::topAbove(s, v); above && std::abs(*above) < std::abs(gap)) gap = *above;
      }
      if (!std::isfinite(gap))
        out.push_back({at + group.front(), 1, at + group.front() + " rests on nothing" + where(lowest)});
      else if (std::abs(gap) > kRestTolerance)
        out.push_back({at + group.front(), std::abs(gap),
                       at + group.front() +
                           fmt(gap < 0 ? " floats %.2f m above its support" : " is %.2f m below its support", std::abs(gap)) +
                           where(lowest)});
    }
    for (const auto& hand : grippingParts(pose)) {
      Vec3 top{0, -std::numeric_limits<float>::infinity(), 0};
      for (const auto* p : parts)
        if (p->renderer->object().name() == hand)
          for (Vec3 v : game::testing::worldSurfacePoints(*p))
            if (v.y > top.y) top = v;
      float gap = std::numeric_limits<float>::infinity();
      for (const auto& s : shapes.supports) gap = std::min(gap, game::testing::distanceTo(s, top));
      if (gap > kRestTolerance)
        out.push_back({at + hand, std::isfinite(gap) ? gap : 1,
                       at + hand + fmt(" holds on to nothing: %.2f m from the nearest support", gap) + where(top)});
    }
    // The head stays out of the body and the legs: a bow or a crouch that buries it reads wrong.
    if (auto* head = role->transform().find("Hips/Spine/Chest/Head")) {
      auto* ball = head->object().getComponent<engine::SphereCollider>();
      Vec3 centre = ball ? head->transformPoint(ball->center) : head->position();
      float radius = ball ? ball->radius : 0.12f;
      for (const char* partName : {"Hips/Spine", "Hips/UpperLeg_L", "Hips/UpperLeg_R", "Hips/UpperLeg_L/LowerLeg_L",
                                   "Hips/UpperLeg_R/LowerLeg_R"}) {
        engine::Transform* part = role->transform().find(partName);
        auto* capsule = part ? part->object().getComponent<engine::CapsuleCollider>() : nullptr;
        if (!capsule || capsule->direction != 1) continue;
        float half = std::max(capsule->height / 2 - capsule->radius, 0.0f);
        Vec3 a = part->transformPoint(capsule->center + Vec3{0, half, 0});
        Vec3 b = part->transformPoint(capsule->center - Vec3{0, half, 0});
        Vec3 ab = b - a;
        float t = std::clamp(engine::dot(centre - a, ab) / std::max(engine::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
        float sunk = radius + capsule->radius - (centre - (a + ab * t)).magnitude();
        if (sunk > kRestTolerance)
          out.push_back({at + "head", sunk, at + fmt("the head is %.2f m inside its ", sunk) + part->object().name()});
      }
    }
    // The head shows, and its face is turned towards the camera: not away from it (a profile
    // reads; a role on a turntable turns its back once a turn, by design) and not bowed so far
    // that only the top of the head shows.
    if (auto* head = role->transform().find("Hips/Spine/Chest/Head")) {
      auto* ball = head->object().getComponent<engine::SphereCollider>();
      Vec3 centre = ball ? head->transformPoint(ball->center) : head->position();
      float radius = ball ? ball->radius * head->lossyScale().y : 0.12f;
      Vec3 toCamera = cam.transform().position() - centre;
      float distance = toCamera.magnitude();
      Vec3 face = head->transformDirection(Vec3{0, 0, 1}).normalized();
      constexpr float kDegrees = 57.29578f;
      float bow = -std::asin(std::clamp(face.y, -1.0f, 1.0f)) * kDegrees;
      if (bow > kMostBowDegrees)
        out.push_back({at + "bowed", bow - kMostBowDegrees,
                       at + fmt("the face looks %.0f degrees down (%.0f at most)", bow, kMostBowDegrees)});
      bool spins = false;
      for (engine::Transform* t = &role->transform(); t && t != &level.transform(); t = t->parent())
        spins = spins || t->object().getComponent<Level11_Role_RotateAni>() || t->object().getComponent<Level12_Role_RotateAni1>();
      Vec3 flatFace{face.x, 0, face.z}, flatToCamera{toCamera.x, 0, toCamera.z};
      if (!spins && flatFace.magnitude() > 1e-3f && flatToCamera.magnitude() > 1e-3f) {
        float cosTurn = engine::dot(flatFace.normalized(), flatToCamera.normalized());
        float turn = std::acos(std::clamp(cosTurn, -1.0f, 1.0f)) * kDegrees;
        if (turn > kMostFaceTurnDegrees)
          out.push_back({at + "face", turn - kMostFaceTurnDegrees,
                         at + fmt("the face is turned %.0f degrees from the camera (%.0f at most)", turn,
                                  kMostFaceTurnDegrees)});
      }
      // Samples of the head's disc on the screen whose first hit is something nearer.
      Vec3 c = cam.worldToScreenPoint(centre);
      Vec3 edge = cam.worldToScreenPoint(centre + cam.transform().right() * radius);
      float r = (Vec3{edge.x, edge.y, 0} - Vec3{c.x, c.y, 0}).magnitude();
      int inDisc = 0, covered = 0;
      constexpr int kHeadGrid = 12;
      for (int i = 0; i < kHeadGrid; ++i)
        for (int j = 0; j < kHeadGrid; ++j) {
          float dx = (2 * (i + 0.5f) / kHeadGrid - 1), dy = (2 * (j + 0.5f) / kHeadGrid - 1);
          if (dx * dx + dy * dy > 1) continue;
          ++inDisc;
          auto [t, owner] = shapes.firstHit(cam.screenPointToRay({c.x + dx * r, c.y + dy * r}));
          covered += owner && owner != role && t < distance - radius;
        }
      float headShows = inDisc ? 1 - static_cast<float>(covered) / inDisc : 0;
      if (headShows < kHeadVisible)
        out.push_back({at + "head hidden", 1 - headShows,
                       at + fmt("only %.2f of its head shows (%.2f wanted)", headShows, kHeadVisible)});
    }
    // Whole inside the view, and its screen rectangle.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, nearest = 1e9f;
    for (const auto* p : parts)
      for (Vec3 v : game::testing::worldSurfacePoints(*p)) {
        Vec3 sp = cam.worldToScreenPoint(v);
        x0 = std::min(x0, sp.x), x1 = std::max(x1, sp.x), y0 = std::min(y0, sp.y), y1 = std::max(y1, sp.y);
        nearest = std::min(nearest, (v - cam.transform().position()).magnitude());
      }
    float outside = std::max({0.f, -x0, kViewBottom * screen.y - y0, x1 - screen.x, y1 - kViewTop * screen.y});
    if (outside > 0) out.push_back({at + "outside", outside, at + fmt("%.0f px outside the view", outside)});
    // A lying role is as easy to hit as a standing one of its length.
    // Of a 9:16 screen's height as wide as this one: a taller screen frames the level no smaller.
    float framedHeight = std::min(screen.y, screen.x * 16 / 9);
    if (float share = std::max(y1 - y0, x1 - x0) / framedHeight; share < kLargeEnough)
      out.push_back({at + "small", kLargeEnough - share,
                     at + fmt("only %.2f of the screen's height long (%.2f wanted)", share, kLargeEnough)});
    // Hidden: samples of the rectangle whose first hit is something else, nearer than the role.
    constexpr int kGrid = 24;
    int hidden = 0;
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) {
        engine::Vec2 sp{x0 + (x1 - x0) * (i + 0.5f) / kGrid, y0 + (y1 - y0) * (j + 0.5f) / kGrid};
        auto [t, owner] = shapes.firstHit(cam.screenPointToRay(sp));
        hidden += owner && owner != role && t < nearest;
      }
    float visible = 1 - static_cast<float>(hidden) / (kGrid * kGrid);
    if (visible < kMostlyVisible)
      out.push_back({at + "hidden", 1 - visible,
                     at + fmt("only %.2f of its rectangle shows (%.2f wanted)", visible, kMostlyVisible)});
  }
  return out;
}

int levelCount() {
  GameHarness h;
  h.loadLevelScene();
  return h.at("/LevelRoot").transform().childCount();
}

TEST(ContentCheck, EveryLevelsRolesRestOnSupportsAndShowWholeInItsCameraView) {
  Problems all;
  const int levels = levelCount();
  ASSERT_GE(levels, 20);
  // A phone of 9:16 and a tall one of 9:21: the level stays framed on both.
  for (int screenHeight : {1920, 2520})
  for (int n = 1; n <= levels; ++n) {
    game::testing::GameplayScene s;
    s.h.e().input().screenWidth = 1080;
    s.h.e().input().screenHeight = screenHeight;
    s.start(n);
    s.choose();
    engine::SceneObject& level = s.h.at("/LevelRoot/Level_" + std::to_string(n));
    engine::Camera& cam = *engine::Camera::main(s.h.e());
    // After the pose has blended in, and through a second or so of its motion.
    std::map<std::string, Finding> worst;
    for (int sample = 0; sample < 4; ++sample) {
      s.h.seconds(sample == 0 ? 0.6 : 0.35);
      for (auto& f : measureLevel(level, cam))
        if (auto it = worst.find(f.key); it == worst.end() || it->second.amount < f.amount) worst[f.key] = f;
    }
    for (auto& [key, f] : worst) all.push_back((screenHeight == 1920 ? "9:16 " : "9:21 ") + f.text);
  }
  EXPECT_TRUE(all.empty()) << join(all);
}


TEST(ContentCheck, GeometryFaultsAreNamedWithTheLevelTheRoleAndTheAmount) {
  GameHarness h;
  engine::Engine& e = h.e();
  auto& cam = e.createObject("Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>();
  cam.transform().setPosition({0, 1.2f, -4});
  auto& level = e.createObject("Level_T");
  auto& ground = e.createObject("Ground", &level.transform());
  ground.transform().setPosition({0, -0.05f, 0});
  ground.addComponent<engine::BoxCollider>().size = {6, 0.1f, 6};
  auto& wall = e.createObject("Wall", &level.transform());
  wall.transform().setPosition({1, 1, -1});
  auto& wallLook = wall.addComponent<engine::MeshRenderer>();
  wallLook.size = {0.8f, 2, 0.1f};
  auto role = [&](const char* name, engine::Vec3 at) {
    auto& r = e.loadPrefab(std::filesystem::path(KA_CONTENT_DIR) / "prefabs/role.json", &level.transform());
    r.setName(name);
    r.transform().setPosition(at);
    r.transform().setEulerAngles({0, 180, 0});
  };
  role("Fine", {-1, 0, 0});
  role("Floating", {0, 0.2f, 0});
  role("Hidden", {1, 0, 0});
  role("Sunk", {-1, -0.06f, 1.5f});
  role("Bowed", {0.2f, 0, 1.5f});
  role("Away", {-0.5f, 0, 3.5f});
  level.transform().find("Away")->setEulerAngles({0, 20, 0});
  role("Nodding", {0.9f, 0, 3.5f});
  level.transform().find("Nodding/Hips/Spine/Chest/Head")->setLocalEulerAngles({80, 0, 0});
  // Its head behind the head of the one in front.
  role("Front", {0.5f, 0, 0.5f});
  role("Behind", {0.5f, 0, 1.2f});
  // Its head folded down into its chest.
  level.transform().find("Bowed/Hips/Spine/Chest/Head")->setLocalEulerAngles({170, 0, 0});
  Problems p;
  for (auto& f : measureLevel(level, *engine::Camera::main(e))) p.push_back(f.text);
  auto has = [&](const std::string& start) {
    return std::any_of(p.begin(), p.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(has("Level_T/Floating (Idle): LowerLeg_L floats 0.20 m above its support")) << join(p);
  EXPECT_TRUE(has("Level_T/Hidden (Idle): only 0.")) << join(p);
  EXPECT_TRUE(has("Level_T/Sunk (Idle): LowerLeg_L is 0.06 m inside Ground")) << join(p);
  EXPECT_TRUE(has("Level_T/Bowed (Idle): the head is 0.")) << join(p);
  EXPECT_TRUE(has("Level_T/Nodding (Idle): the face looks 8")) << join(p);
  EXPECT_TRUE(has("Level_T/Away (Idle): the face is turned 1")) << join(p);
  EXPECT_TRUE(has("Level_T/Behind (Idle): only 0.")) << join(p);
  EXPECT_FALSE(has("Level_T/Front")) << join(p);
  EXPECT_FALSE(has("Level_T/Fine")) << join(p);
}

}  // namespace
