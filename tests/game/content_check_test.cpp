// Loads every scene and prefab of the game and reports, by object path, content that breaks what
// the gameplay code expects of it.
#include <gtest/gtest.h>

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
  for (const char* scene : {"Boot", "LevelScene_ZAP"}) {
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

}  // namespace
