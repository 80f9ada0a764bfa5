// Content mistakes are refused when the file loads, with one error naming the faulty file, the
// object path and the field, and nothing of the file left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/scene/scene_loader.h"
#include "game_harness.h"
#include "tests/support/finish_within.h"

using game::testing::GameHarness;

namespace {

namespace fs = std::filesystem;

// One case of the table below. The files are written to disk under the case's own folder, while
// the scene text is handed straight to the parser under the name "stage.json". Every string in
// says has to turn up somewhere in the single error. PrintTo makes a failure show the case's name
// instead of the raw contents of the struct.
struct BadContent {
  const char* name;
  std::map<std::string, std::string> files;  // content files beside the scene, by path
  std::string scene;                          // the scene file "stage.json" being loaded
  // Compared with the start of the error only, so "prefabs/chain_" accepts whichever file of the
  // chain is being read when the limit is reached.
  std::string faultyFile;                     // "stage.json" or a content path
  std::vector<std::string> says;              // the object path, the field, the rule
  friend void PrintTo(const BadContent& c, std::ostream* os) { *os << c.name; }
};

// prefabs/chain_N.json holds chain_{N+1} twice: 2^22 objects from 22 small files.
std::map<std::string, std::string> doublingChain() {
  std::map<std::string, std::string> files;
  // Each step doubles the copies: chain_1 is held 2 times, chain_2 4 times, and chain_17 already
  // 131072 times, past the 100000 objects named in the expected error.
  for (int i = 0; i < 22; ++i) {
    const std::string next = "prefabs/chain_" + std::to_string(i + 1) + ".json";
    files["prefabs/chain_" + std::to_string(i) + ".json"] =
        R"({"name": "C", "children": [{"prefab": ")" + next + R"("}, {"prefab": ")" + next + R"("}]})";
  }
  // The last file holds no further prefab, so the chain is finite and has no cycle: only the
  // number of objects can get it refused.
  files["prefabs/chain_22.json"] = R"({"name": "Leaf"})";
  return files;
}

// A valid role with a mass of 3. The override case sets that mass to 0 from the scene, so the
// error has to name the scene and not this prefab.
const std::string kBody = R"({"name": "Role", "children": [{"name": "Hips", "components": [
  {"type": "Rigidbody", "mass": 3}, {"type": "BoxCollider", "size": [1, 1, 1]}]}]})";

// Gives each case a content folder of its own, filled before the test body builds its harness on
// it and removed after the body has ended.
class ContentError : public ::testing::TestWithParam<BadContent> {
 protected:
  void SetUp() override {
    // The process id and the case name keep test processes running side by side out of each
    // other's folders.
    root = fs::temp_directory_path() / ("ka_content_errors_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::remove_all(root);
    for (const auto& [path, text] : GetParam().files) {
      fs::create_directories((root / path).parent_path());
      std::ofstream(root / path) << text;
    }
    // A case without files never enters the loop, and its root folder still has to exist for the
    // harness.
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_P(ContentError, IsRefusedNamingTheFileThePathAndTheField) {
  const BadContent& c = GetParam();
  GameHarness h(root);
  // Taken after the harness is up, so objects it made itself are in both counts and only leftovers
  // of the load can make a difference.
  const std::size_t before = h.e().objectCount();
  // Parsing and building share one try block, so an error of either stage ends up in the returned
  // text. The time limit bounds a loader that would work through the whole doubling chain.
  std::string what = test_support::finishWithin(std::chrono::seconds(60), "loading the bad content", [&] {
    try {
      auto doc = engine::SceneLoader::parseText(c.scene, "stage.json");
      // Built without waking, so that content the check misses (a pool of 2^31 sources) fails
      // this test instead of eating the machine's memory; what it built goes with the run.
      engine::SceneLoader::buildDetached(h.e(), doc, h.e().activeScene(), nullptr);
    } catch (const engine::SceneFileError& e) {
      // Both returns build a std::string, since a lambda without a stated return type needs the
      // same type from each.
      return std::string(e.what());
    }
    // This text starts with no file name, so content that loads fails the first check below and
    // shows up in its message.
    return std::string("(accepted)");
  });
  // The scene is known by the bare name given to the parser, a content file by its full path under
  // root.
  const std::string faulty = c.faultyFile == "stage.json" ? c.faultyFile : (root / c.faultyFile).string();
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // error begins with the file.
  EXPECT_EQ(what.rfind(faulty, 0), 0u) << what;
  for (const std::string& part : c.says) EXPECT_NE(what.find(part), std::string::npos) << part << " in " << what;
  EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  EXPECT_EQ(h.e().objectCount(), before) << "nothing of the file is left";
}

// The lambda turns the case name into the test name, and the fixture uses it for the folder too,
// so names must be unique and hold only letters, digits or underscores. The first two cases break
// the same mass rule from different files, which shows that the blame follows the file holding the
// value. A child that has no name yet appears in the path as "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentError,
    ::testing::Values(
        BadContent{"RigidbodyMassInAPrefab",
                   {{"prefabs/role.json", R"({"name": "Role", "children": [{"name": "Hips", "components": [
                       {"type": "Rigidbody", "mass": -1}]}]})"}},
                   R"({"objects": [{"name": "Level", "children": [{"prefab": "prefabs/role.json"}]}]})",
                   "prefabs/role.json",
                   {"/Level/Role/Hips", "Rigidbody field 'mass'", "must be positive"}},
        BadContent{"RigidbodyMassInASceneOverride",
                   {{"prefabs/role.json", kBody}},
                   R"({"objects": [{"prefab": "prefabs/role.json", "overrides": {"Hips": {"components": [
                       {"type": "Rigidbody", "mass": 0}]}}}]})",
                   "stage.json",
                   {"/Role/Hips", "Rigidbody field 'mass'"}},
        BadContent{"ColliderSize",
                   {},
                   R"({"objects": [{"name": "Crate", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]}]})",
                   "stage.json",
                   {"/Crate", "field 'size'"}},
        BadContent{"JointAxis",
                   {},
                   R"({"objects": [{"name": "Arm", "components": [{"type": "Rigidbody"},
                       {"type": "HingeJoint", "axis": [0, 0, 0]}]}]})",
                   "stage.json",
                   {"/Arm", "field 'axis'"}},
        BadContent{"EmptyPrefabName",
                   {},
                   R"({"objects": [{"name": "Level", "children": [{"prefab": ""}]}]})",
                   "stage.json",
                   {"/Level/?", "field 'prefab'"}},
        BadContent{"AudioPoolSize",
                   {},
                   R"({"objects": [{"name": "Audio", "components": [
                       {"type": "AudioManager_ZAP", "initialPoolSize": 2147483647}]}]})",
                   "stage.json",
                   {"/Audio", "AudioManager_ZAP: field 'initialPoolSize'"}},
        BadContent{"ParticleBurst",
                   {},
                   R"({"objects": [{"name": "Spark", "components": [
                       {"type": "ParticleEffect", "burstCount": 2147483647}]}]})",
                   "stage.json",
                   {"/Spark", "ParticleEffect: field 'burstCount'"}},
        BadContent{"GameManagerWithoutItsLevelRoot",
                   {{"prefabs/manager.json", R"({"name": "GameManager", "components": [
                       {"type": "GameManager_ZAP", "clickableLayer": 1}]})"}},
                   R"({"objects": [{"prefab": "prefabs/manager.json"}]})",
                   "prefabs/manager.json",
                   {"/GameManager", "GameManager_ZAP: field 'levelRoot'", "required"}},
        BadContent{"PrefabsHoldingEachOtherTwice",
                   doublingChain(),
                   R"({"objects": [{"prefab": "prefabs/chain_0.json"}]})",
                   "prefabs/chain_",
                   {"more than 100000 objects"}}),
    [](const ::testing::TestParamInfo<BadContent>& info) { return std::string(info.param.name); });

}  // namespace
