// A level that comes round again after the last one starts as it was authored: the same objects,
// poses, places and script state as a fresh load, in the same place among the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/autoplay_aim.h"
#include "app/scenario.h"
#include "engine/scene/fields.h"
#include "game/gameplay/level_manager.h"
#include "game/ui/result_panel.h"
#include "gameplay_support.h"

using namespace game;
using game::testing::GameplayScene;

namespace {

// Everything of a level that a player or its scripts could tell apart: each object's path,
// activity and world pose, and every registered field of its components (but the ragdoll relays'
// sequence numbers, which count the roles made in the run).
struct Line {
  std::string text;
  std::vector<float> pose;  // position, then rotation
};

std::vector<Line> snapshot(engine::Engine& e, engine::Transform& level) {
  std::vector<Line> out;
  auto walk = [&](auto&& self, engine::Transform& t, const std::string& path) -> void {
    engine::SceneObject& o = t.object();
    engine::Vec3 p = t.position();
    engine::Quat q = t.rotation();
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    out.push_back({path + (o.activeSelf() ? " active" : " inactive"), {p.x, p.y, p.z, q.x, q.y, q.z, q.w}});
    for (auto& c : o.components()) {
      const engine::TypeInfo* type = e.registry().of(*c);
      if (!type || !type->print || dynamic_cast<engine::Transform*>(c.get())) continue;
      engine::FieldPrinter printer;
      type->print(*c, printer);
      for (auto& [name, value] : printer.lines)
        if (name != "colliderSeq")
          out.push_back({path + " " + type->name + "." + name + "=" + value + (c->enabled() ? "" : " (off)"), {}});
    }
    for (engine::Transform* child : t.children()) self(self, *child, path + "/" + child->object().name());
  };
  walk(walk, level, level.object().name());
  return out;
}

// The lines of `got` that are not as in `want` (poses to 2 mm and 0.002 of a quaternion), at
// most a few.
std::string differences(const std::vector<Line>& got, const std::vector<Line>& want) {
  if (got.size() != want.size())
    return "  " + std::to_string(got.size()) + " lines, fresh " + std::to_string(want.size()) + "\n";
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < got.size() && shown < 8; ++i) {
    bool same = got[i].text == want[i].text && got[i].pose.size() == want[i].pose.size();
    for (std::size_t k = 0; same && k < got[i].pose.size(); ++k) same = std::fabs(got[i].pose[k] - want[i].pose[k]) < 2e-3f;
    if (same) continue;
    ++shown;
    auto show = [](const Line& l) {
      std::ostringstream s;
      s << l.text;
      for (float v : l.pose) s << ' ' << v;
      return s.str();
    };
    out += "  now:   " + show(got[i]) + "\n  fresh: " + show(want[i]) + "\n";
  }
  return out;
}

struct LevelRebuild : ::testing::Test {
  GameplayScene g;
  GameManager_ZAP* gm = nullptr;
  int levels = 0;

  void SetUp() override {
    g.start(1);
    gm = &g.gm();
    levels = gm->levelRoot->childCount();
    ASSERT_GT(levels, 0);
  }
  engine::Transform& current() { return gm->curLevelManager->transform(); }
  // Punches as a player would until the level is won, then waits for the result.
  void playToTheResult() {
    auto& standing = DataManager_ZAP::Instance().curLevelRoles;
    for (int tries = 0; tries < 40 && !standing.empty() && !gm->isHitAllTheRole; ++tries) {
      if (auto at = app::nextPunchTarget(g.h.e(), *gm)) g.tap(*at);
      g.h.seconds(0.8);
    }
    ASSERT_TRUE(standing.empty() || gm->isHitAllTheRole) << current().object().name() << " was not won";
    for (int i = 0; i < 400 && !gm->resultPanel->object().activeInHierarchy(); ++i) g.h.frames(1);
    g.h.frames(1);
  }
  void next() {
    EventManager_ZAP::Instance().Emit(EventName::NEXT_LEVEL, emptyArgs());
    g.h.frames(1);
  }
};

TEST_F(LevelRebuild, EveryLevelComesBackAsAFreshLoadInItsPlaceAndNothingIsLeftOver) {
  g.h.frames(1);
  std::vector<std::vector<Line>> fresh(levels);
  std::vector<std::string> names;
  fresh[0] = snapshot(g.h.e(), current());
  g.choose();
  for (int i = 0; i < levels; ++i) {
    ASSERT_EQ(current().siblingIndex(), i);
    names.push_back(current().object().name());
    if (i > 0) next();
    playToTheResult();
    if (i + 1 < levels) fresh[i + 1] = snapshot(g.h.e(), current());
  }
  // The last level was played: lying where they fell, its roles are not what was authored.
  EXPECT_NE(differences(snapshot(g.h.e(), *gm->levelRoot->child(levels - 1)), fresh[levels - 1]), "")
      << "the comparison below could not fail";
  g.h.frames(1);  // the played level that was rebuilt is freed at the end of a frame
  std::size_t objectsAfterOnePass = g.h.e().objectCount();
  for (int i = 0; i < levels; ++i) {
    SCOPED_TRACE("level " + names[i]);
    ASSERT_EQ(current().siblingIndex(), i);
    EXPECT_EQ(differences(snapshot(g.h.e(), current()), fresh[i]), "");
    ASSERT_EQ(gm->levelRoot->childCount(), levels);
    for (int k = 0; k < levels; ++k) EXPECT_EQ(gm->levelRoot->child(k)->object().name(), names[k]);
    next();
    playToTheResult();
  }
  // A second pass leaves as many objects as the first: every rebuilt level's old one is gone.
  g.h.frames(1);
  EXPECT_EQ(g.h.e().objectCount(), objectsAfterOnePass);
}

}  // namespace

namespace {

// Twice past the last level and five more, in one process, as a player plays them.
TEST(LevelRebuildPlay, TwoPassesAndFiveLevelsMoreAreEachWon) {
  std::ostringstream out;
  app::ScenarioOptions options;
  options.run.contentRoot = KA_CONTENT_DIR;
  int rc = app::runScenario(std::filesystem::path(KA_TEST_DATA) / "autoplay_two_passes.scn", options, out);
  std::string output = out.str();
  ASSERT_EQ(rc, 0) << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
  std::smatch total;
  ASSERT_TRUE(std::regex_search(output, total, std::regex("关卡总数为:(\\d+),"))) << "the level page tells the count";
  int levels = std::stoi(total[1]);
  ASSERT_GT(levels, 0);
  std::regex line(R"(\[D\] autoplay level=(\d+) punches=(\d+) seconds=[0-9.]+ won=(true|false))");
  int played = 0;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it, ++played) {
    EXPECT_EQ(std::stoi((*it)[1]), played % levels + 1) << "play " << played + 1;
    EXPECT_EQ((*it)[3], "true") << "play " << played + 1;
  }
  EXPECT_EQ(played, 2 * levels + 5);
}

}  // namespace

namespace {

// A rebuild comes from the prefab file alone (keeping the name): an entry under LevelRoot that
// changed anything else of its prefab would come back without it.
TEST(LevelRebuildContent, EveryLevelEntryIsItsPrefabAndNothingMore) {
  std::ifstream in(std::filesystem::path(KA_CONTENT_DIR) / "scenes/LevelScene_ZAP.json");
  nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
  int entries = 0;
  for (auto& root : scene["objects"]) {
    if (root["name"] != "LevelRoot") continue;
    for (auto& entry : root["children"]) {
      ++entries;
      EXPECT_TRUE(entry.contains("prefab")) << entry.dump();
      for (auto& [key, value] : entry.items())
        EXPECT_TRUE(key == "prefab" || key == "active" || key == "name" || key == "comment")
            << "LevelRoot entry " << entries << ": '" << key << "' would be lost when the level is rebuilt";
    }
  }
  EXPECT_GE(entries, 20);
}

}  // namespace
