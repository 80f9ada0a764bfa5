#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/scene/scene_loader.h"
#include "scene_test_support.h"

using namespace engine;
using namespace engine::testing;

namespace {

struct SceneFileTest : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<Engine> e;
  Journal j;
  SceneFileTest() {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files.
    dir = std::filesystem::temp_directory_path() /
          ("ka_files_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    e = std::make_unique<Engine>(EngineConfig{.contentRoot = dir});
    // The scenes name components by their registered type, so Probe has to be known before the
    // first load.
    registerProbe(*e);
  }
  ~SceneFileTest() override {
    // The engine goes first, while its content directory still exists; as a member it would
    // otherwise outlive the directory removed on the next line.
    e.reset();
    std::filesystem::remove_all(dir);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // load follows. An existing file is replaced, and the directory must already exist.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

TEST_F(SceneFileTest, LoadsObjectsFieldsHandlesAndPrefabsWithOverrides) {
  write("prefabs/hand.json", R"({
    "name": "Hand", "tag": "fist", "layer": 3,
    "components": [{"type": "Probe", "label": "hand", "target": "Finger"}],
    "children": [{"name": "Finger", "transform": {"position": [0, 1, 0]}}]
  })");
  // Root's handle names an object further down the file that exists only once the prefab is
  // placed. The key in overrides is a path from the prefab's root, so "Finger" is the prefab's
  // child and its y goes from 1 to 2.
  write("scenes/Main.json", R"({
    // comments are allowed
    "objects": [
      {"name": "Root", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
       "components": [{"type": "Probe", "label": "root", "target": "/Root/Left/Finger", "counter": 4}],
       "children": [
         {"prefab": "prefabs/hand.json", "name": "Left", "active": false,
          "overrides": {"Finger": {"transform": {"position": [0, 2, 0]}}}}
       ]}
    ]})");
  e->loadSceneNow("Main");
  SceneObject* root = e->findPath("/Root");
  ASSERT_NE(root, nullptr);
  Probe* p = root->getComponent<Probe>();
  EXPECT_EQ(p->counter, 4);
  SceneObject* finger = e->findPath("/Root/Left/Finger");
  ASSERT_NE(finger, nullptr);
  EXPECT_EQ(p->target.get(), &finger->transform());
  EXPECT_EQ(finger->transform().localPosition(), Vec3(0, 2, 0));
  SceneObject* left = e->findPath("/Root/Left");
  // Tag and layer come from the prefab, as the scene sets neither; the name and the active flag
  // come from the scene.
  EXPECT_EQ(left->tag(), "fist");
  EXPECT_EQ(left->layer(), 3);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_FALSE(left->getComponent<Probe>()->awoken()) << "an inactive object is not created yet";
  EXPECT_EQ(left->getComponent<Probe>()->target.get(), &finger->transform()) << "relative to the prefab root";
  // (1,2,3) turned 90 degrees about y: the child's (0,2,0) stays above.
  EXPECT_EQ(finger->transform().position(), Vec3(1, 4, 3));
}

TEST_F(SceneFileTest, MalformedFilesAreRefusedNamingFileObjectAndFieldAndLeaveNothing) {
  // mustMention is the part of the message that locates the fault. In the peer case /A does exist
  // but has no Probe, so a path that resolves is not enough: the object must also carry the
  // handle's type. The trailing comma breaks the JSON itself, so only the file can be named.
  struct Case {
    const char* text;
    const char* mustMention;
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counter": "x"}]}]})", "/A: Probe: field 'counter'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "nosuch": 1}]}]})", "unknown field 'nosuch'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown component type 'Nope'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "/Missing"}]}]})", "no object at '/Missing'"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "peer": "/A"}]}]}]})", "/A/B: Probe: field 'peer'"},
      {R"({"objects": [ {"name": "A"}, ]})", "Bad.json"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": "yes"}]}]})", "/A: Probe: field 'enabled'"},
      {R"({"objects": [{"name": "A", "transform": {"type": 5}}]})", "/A: transform: field 'type'"},
      {R"({"objects": [{"name": "A", "active": 1}]})", "/A: field 'active'"},
      {R"({"objects": [{"name": "A", "layer": "front"}]})", "/A: field 'layer'"},
  };
  for (auto& c : cases) {
    write("scenes/Bad.json", c.text);
    // Counted before each load, because objects already made for the valid part of a file, such as
    // /A, must be gone again after the throw.
    std::size_t before = e->objectCount();
    try {
      e->loadSceneNow("Bad");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SceneFileError& err) {
      std::string what = err.what();
      EXPECT_NE(what.find(c.mustMention), std::string::npos) << what;
      EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
    }
    EXPECT_EQ(e->objectCount(), before) << c.text;
  }
}

// An empty handle reached in play is told with the file that describes the object, the object
// path, the component and the field, whatever the call that reached it.
TEST_F(SceneFileTest, AnEmptyHandleInPlayNamesTheFileTheObjectTheComponentAndTheField) {
  write("prefabs/pair.json", R"({"name": "Pair", "children": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
    {"name": "B", "components": [{"type": "Probe", "label": "b", "peer": "Gone"}]},
    {"name": "Gone", "components": [{"type": "Probe", "label": "gone"}]}]})");
  write("scenes/Main.json", R"({"objects": [{"name": "Menu", "children": [{"prefab": "prefabs/pair.json"}]}]})");
  e->loadSceneNow("Main");
  // Attached after the load, so that only what happens in play is captured.
  CaptureSink log;
  e->log().addSink(&log);
  const std::string prefab = (dir / "prefabs/pair.json").string();
  e->destroy(e->findPath("/Menu/Pair/Gone"));
  // Destruction is carried out at the end of a frame. Without this one Gone would still be there
  // and B's peer would not yet be empty.
  e->frame(0.1);
  struct Case {
    const char* object;
    const char* operation;
    std::string line;
  } cases[] = {
      // the field left out of the file: through a delayed call
      {"/Menu/Pair/A", "PingPeer",
       prefab + ": /Menu/Pair/A: Probe: field 'peer': " + NullReferenceError::kText + " (the field is not set)"},
      // set in the file, its object destroyed since
      {"/Menu/Pair/B", "PingPeer",
       prefab + ": /Menu/Pair/B: Probe: field 'peer': " + NullReferenceError::kText + " (its object was destroyed)"},
      // none of the fields: the component called
      {"/Menu/Pair/A", "FailEmpty", prefab + ": /Menu/Pair/A: Probe: " + NullReferenceError::kText},
  };
  for (const Case& c : cases) {
    log.clear();
    // A delay of 0 still leaves the call to the next frame. The exception is thrown inside that
    // frame, which logs it as one error and returns normally.
    e->findPath(c.object)->getComponent<Probe>()->invoke(c.operation, 0);
    e->frame(0.1);
    // An ASSERT, since the lines below index the first entry.
    ASSERT_EQ(log.lines.size(), 1u) << c.operation;
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines[0].text, c.line);
  }
  // The same from a clone made in play: it keeps its original's file.
  SceneObject& clone = e->instantiate(*e->findPath("/Menu/Pair/A"));
  log.clear();
  clone.getComponent<Probe>()->invoke("PingPeer", 0);
  e->frame(0.1);
  ASSERT_EQ(log.lines.size(), 1u);
  // Instantiated without a parent, the clone sits at the top level, so its path is /A while the
  // file is still the prefab. rfind with position 0 matches only at the start of the line.
  EXPECT_EQ(log.lines[0].text.rfind(prefab + ": /A: Probe: field 'peer'", 0), 0u) << log.lines[0].text;
  // The sink is a local and dies before the fixture's engine, so the engine must let go of the
  // pointer first.
  e->log().removeSink(&log);
}

// A type may declare the handles it cannot do without: a file that leaves one out (or null) is
// refused when it loads; one set by the file that places the prefab is enough.
TEST_F(SceneFileTest, RequiredHandlesLeftUnsetAreRefusedAtLoad) {
  // Deriving gives a separate type with Probe's fields, so the requirement on target does not
  // reach the plain Probe used elsewhere.
  struct Needy : Probe {};
  e->registry().add<Needy>("Needy").required({"target"});
  struct Counted : Probe {};
  EXPECT_THROW(e->registry().add<Counted>("Counted").required({"counter"}), std::logic_error)
      << "only handle fields can be required";
  // The prefab leaves target out on purpose. Placed as it is, the prefab file is blamed and not
  // the scene; placed with target set to /N/T by the scene, it is accepted.
  write("prefabs/needy.json", R"({"name": "N", "components": [{"type": "Needy"}], "children": [{"name": "T"}]})");
  struct Case {
    const char* scene;
    const char* faultyFile;  // empty: accepted
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Needy", "peer": null}]}]})", "scenes/Bad.json"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Needy", "target": null}]}]})", "scenes/Bad.json"},
      {R"({"objects": [{"prefab": "prefabs/needy.json"}]})", "prefabs/needy.json"},
      {R"({"objects": [{"prefab": "prefabs/needy.json", "components": [{"type": "Needy", "target": "/N/T"}]}]})", ""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Needy", "target": "/A"}]}]})", ""},
  };
  for (const Case& c : cases) {
    write("scenes/Bad.json", c.scene);
    // Read anew for each case, since the accepted scenes may change the count.
    std::size_t before = e->objectCount();
    try {
      e->loadSceneNow("Bad");
      // Reached only when the load succeeded, which is right only for a case with an empty
      // faultyFile; the catch block checks the reverse.
      EXPECT_STREQ(c.faultyFile, "") << "accepted: " << c.scene;
    } catch (const SceneFileError& err) {
      std::string what = err.what();
      EXPECT_NE(std::string(c.faultyFile), "") << what;
      EXPECT_NE(what.find(c.faultyFile), std::string::npos) << what;
      EXPECT_NE(what.find(": Needy: field 'target': required"), std::string::npos) << what;
      EXPECT_EQ(e->objectCount(), before) << c.scene;
    }
  }
}

TEST_F(SceneFileTest, APlacedPrefabIsRebuiltFromItsFileInItsPlace) {
  write("prefabs/hand.json", R"({"name": "Hand", "components": [{"type": "Probe", "label": "hand", "target": "Finger"}],
    "children": [{"name": "Finger", "transform": {"position": [0, 1, 0]}}]})");
  write("scenes/Main.json", R"({"objects": [{"name": "Root", "children": [
    {"name": "First"},
    {"prefab": "prefabs/hand.json", "name": "Left", "active": false},
    {"name": "Last"}]}]})");
  e->loadSceneNow("Main");
  SceneObject& left = *e->findPath("/Root/Left");
  EXPECT_EQ(left.prefabFile(), "prefabs/hand.json");
  EXPECT_EQ(e->findPath("/Root/First")->prefabFile(), "") << "made by the scene file, not placed from a prefab";
  left.setActive(true);
  left.transform().find("Finger")->setLocalPosition({5, 5, 5});
  left.getComponent<Probe>()->counter = 9;
  Ref<SceneObject> old(&left);

  SceneObject& fresh = e->rebuildFromPrefab(left);
  Transform& root = e->findPath("/Root")->transform();
  ASSERT_EQ(root.childCount(), 3) << "the old one left its parent at once";
  EXPECT_EQ(root.child(1), &fresh.transform());
  EXPECT_EQ(fresh.name(), "Left");
  EXPECT_FALSE(fresh.activeSelf()) << "for its owner to activate";
  EXPECT_EQ(fresh.prefabFile(), "prefabs/hand.json");
  Probe* p = fresh.getComponent<Probe>();
  EXPECT_EQ(p->counter, 0);
  EXPECT_EQ(p->target.get(), fresh.transform().find("Finger")) << "handles point into the new build";
  EXPECT_EQ(fresh.transform().find("Finger")->localPosition(), Vec3(0, 1, 0));
  EXPECT_TRUE(old) << "destroyed at the end of the frame";
  e->frame(1.0 / 60);
  EXPECT_FALSE(old);
  EXPECT_EQ(e->findPath("/Root/Left"), &fresh);

  // A file that no longer builds leaves the placed object where it was.
  write("prefabs/hand.json", R"({"name": "Hand", "components": [{"type": "NoSuchType"}]})");
  EXPECT_THROW(e->rebuildFromPrefab(fresh), SceneFileError);
  EXPECT_EQ(root.child(1), &fresh.transform());
  EXPECT_EQ(root.childCount(), 3);
  EXPECT_THROW(e->rebuildFromPrefab(*e->findPath("/Root/First")), std::logic_error);
}

}  // namespace
