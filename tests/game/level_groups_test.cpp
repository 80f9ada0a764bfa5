// The level page of the level scene as the flow manager builds it: one group of 20 per started
// twenty levels, each with its own picture, locked and ticked by the saved progress.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/scene/scene_loader.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "ui_test_support.h"

using namespace game;
using game::testing::GameHarness;

namespace {

// The shipped level scene with its levels placed again after the last until there are `levels`
// (Level_21 is level 1's prefab, and so on): a 60-level scene before the content has one.
engine::SceneDocument levelSceneWith(int levels) {
  std::ifstream in(std::filesystem::path(KA_CONTENT_DIR) / "scenes/LevelScene_ZAP.json");
  nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
  for (auto& root : scene["objects"]) {
    if (root["name"] != "LevelRoot") continue;
    auto& children = root["children"];
    const std::size_t authored = children.size();
    for (std::size_t n = authored; n < static_cast<std::size_t>(levels); ++n) {
      nlohmann::json again = children[n % authored];
      again["name"] = "Level_" + std::to_string(n + 1);
      children.push_back(again);
    }
  }
  return engine::SceneLoader::parseText(scene.dump(), "LevelScene_ZAP (60 levels)");
}

struct Groups {
  GameHarness h;
  explicit Groups(int savedId, int levels = 0) {
    h.prefs.setInt("LastLevelID", savedId);
    if (levels > 0) {
      h.e().loadSceneDocument("LevelScene_ZAP", levelSceneWith(levels));
    } else {
      h.loadLevelScene();
    }
    h.frames(1);
  }
  std::vector<LevelItem_ZAP*> items() {
    std::vector<LevelItem_ZAP*> out;
    for (engine::Transform* c : h.find<LevelPage_ZAP>().content->transform().children())
      if (!c->object().destroyPending())
        if (auto* item = c->object().getComponent<LevelItem_ZAP>()) out.push_back(item);
    return out;
  }
};

TEST(LevelGroups, SixtyLevelsShowThreeGroupsWithAPictureEachLockedAndTickedByTheSavedId) {
  // Per group: locked?, tick shown?
  struct Case {
    int savedId;
    std::vector<std::pair<bool, bool>> groups;
    int activeIndex;
  } cases[] = {
      {1, {{false, false}, {true, false}, {true, false}}, 0},
      {20, {{false, true}, {false, true}, {true, false}}, 19},
      {40, {{false, true}, {false, true}, {false, true}}, 39},
      {61, {{false, true}, {false, true}, {false, true}}, 0},  // past the last: level 1 again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("saved id " + std::to_string(c.savedId));
    Groups g(c.savedId, 60);
    GameManager_ZAP& gm = g.h.find<GameManager_ZAP>();
    ASSERT_EQ(gm.levelRoot->childCount(), 60);
    std::vector<LevelItem_ZAP*> items = g.items();
    ASSERT_EQ(items.size(), 3u);
    const char* labels[] = {"1-20", "21-40", "41- ?"};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(items[i]->levelName->text, labels[i]);
      ASSERT_NE(items[i]->icon->sprite, nullptr) << "group " << i;
      EXPECT_EQ(items[i]->icon->sprite->name(), "level_group_" + std::to_string(i + 1));
      EXPECT_EQ(items[i]->suo->object().activeSelf(), c.groups[i].first) << "group " << i;
      EXPECT_EQ(items[i]->dui->object().activeSelf(), c.groups[i].second) << "group " << i;
    }
    EXPECT_EQ(gm.curLevelManager->transform().siblingIndex(), c.activeIndex);
    // The last unlocked group starts the saved level.
    int last = c.savedId / 20 >= 2 ? 2 : c.savedId / 20;
    items[last]->OnClickLevel();
    g.h.frames(1);
    EXPECT_TRUE(gm.isStartGame);
    EXPECT_EQ(gm.curLevelManager->transform().siblingIndex(), c.activeIndex);
  }
}

TEST(LevelGroups, TheShippedScenePicturesEveryGroupItHas) {
  Groups g(1);
  int levels = g.h.find<GameManager_ZAP>().levelRoot->childCount();
  std::vector<LevelItem_ZAP*> items = g.items();
  ASSERT_EQ(static_cast<int>(items.size()), (levels + 19) / 20);
  for (std::size_t i = 0; i < items.size(); ++i) {
    ASSERT_NE(items[i]->icon->sprite, nullptr) << "group " << i << " of " << levels << " levels has no picture";
    for (std::size_t k = 0; k < i; ++k) EXPECT_NE(items[i]->icon->sprite, items[k]->icon->sprite);
  }
}

}  // namespace
