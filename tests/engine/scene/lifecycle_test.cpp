/*
 * Pins down the order in which the engine runs component callbacks, and what creation, activation,
 * destruction, delayed calls, cloning and scene loads do to objects and handles. Most tests attach
 * labelled probes that write each callback into a shared journal, drive the engine by hand with
 * frame(), and compare the journal with an exact list. Because the whole list is compared, a
 * missing, extra or swapped callback fails the test. Clearing the journal midway drops the set-up
 * lines, so the list covers only the step under test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "scene_test_support.h"

using namespace engine;
using namespace engine::testing;

namespace {

struct LifecycleTest : ::testing::Test {
  // The engine goes first on teardown: its last callbacks still write into these.
  Journal j;
  CaptureSink log;
  Engine e;
  LifecycleTest() {
    registerProbe(e);
    e.log().addSink(&log);
  }
  Probe& probe(SceneObject& o, std::string label) {
    return o.addComponent<Probe>(&j, std::move(label));
  }
};

TEST_F(LifecycleTest, CreationActivationStartAndUpdateOrder) {
  SceneObject& a = e.createObject("A");
  a.setActive(false);
  Probe& pa = probe(a, "a");
  (void)pa;
  EXPECT_TRUE(j.lines.empty()) << "nothing runs on an inactive object";
  a.setActive(true);
  SceneObject& b = e.createObject("B");
  probe(b, "b");  // added to an active object: created and activated at once
  e.frame(0.1);
  e.frame(0.1);
  // All starts come before the first update of the frame, and the second frame adds only updates,
  // since start runs once.
  std::vector<std::string> want = {"a.awake", "a.enable", "b.awake", "b.enable", "a.start", "b.start",
                                   "a.update", "b.update", "a.update", "b.update"};
  EXPECT_EQ(j.lines, want);
}

// A component with a start and no per-frame work: the frame loop's update list leaves it out.
class Quiet : public Component {
 public:
  explicit Quiet(Journal* j) : journal(j) {}
  Journal* journal;
  void start() override { journal->add("quiet.start"); }
};

// Its update comes from the type it derives from.
class InheritsUpdate : public Probe {
 public:
  using Probe::Probe;
};

// The override is private, so code outside the class cannot name it; the static_assert below
// requires it to be counted as work all the same, or the frame loop would leave it out.
class PrivateFixedUpdate : public Component {
  void fixedUpdate() override {}
};

TEST_F(LifecycleTest, UpdatesFollowWakeOrderAcrossLateStartsAndDestruction) {
  static_assert(!frameWorkOf<Quiet>().update && !frameWorkOf<Quiet>().fixedUpdate);
  static_assert(frameWorkOf<InheritsUpdate>().update && !frameWorkOf<InheritsUpdate>().fixedUpdate);
  static_assert(frameWorkOf<PrivateFixedUpdate>().fixedUpdate, "a member out of sight counts as work");
  SceneObject& o = e.createObject("O");
  probe(o, "a");
  o.addComponent<Quiet>(&j);
  Probe& late = probe(o, "late");
  late.setEnabled(false);
  o.addComponent<InheritsUpdate>(&j, "derived");
  Probe& gone = probe(o, "gone");
  j.lines.clear();
  e.frame(0.1);
  // late is disabled, so it gets neither start nor update, while Quiet starts but never shows up
  // among the updates.
  std::vector<std::string> want = {"a.start", "quiet.start", "derived.start", "gone.start",
                                   "a.update", "derived.update", "gone.update"};
  EXPECT_EQ(j.lines, want);
  j.lines.clear();
  e.destroy(&gone);
  late.setEnabled(true);
  e.frame(0.1);
  e.frame(0.1);
  // late.enable is written at once by setEnabled, before the frame. Its update then falls between
  // a and derived, the place given by when it was added and not by when it was enabled. gone still
  // updates in the frame that destroys it and is missing only from the next.
  want = {"late.enable", "late.start", "a.update", "late.update", "derived.update", "gone.update",
          "gone.disable", "gone.destroy", "a.update", "late.update", "derived.update"};
  EXPECT_EQ(j.lines, want);
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndCreationRunsOnce) {
  SceneObject& parent = e.createObject("P");
  SceneObject& child = e.createObject("C", &parent.transform());
  probe(child, "c");
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  parent.setActive(true);
  std::vector<std::string> want = {"c.awake", "c.enable", "c.disable", "c.enable"};
  EXPECT_EQ(j.lines, want);
  // An inactive child stays quiet when its parent comes back.
  j.lines.clear();
  child.setActive(false);
  parent.setActive(false);
  parent.setActive(true);
  // The one line comes from the child's own setActive(false); the parent's two flips find it
  // already inactive and add nothing.
  EXPECT_EQ(j.lines, std::vector<std::string>{"c.disable"});
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameChildrenFirst) {
  SceneObject& parent = e.createObject("P");
  probe(parent, "p");
  SceneObject& child = e.createObject("C", &parent.transform());
  probe(child, "c");
  Ref<SceneObject> handle(&child);
  e.destroy(&parent);
  EXPECT_TRUE(handle) << "still there until the frame ends";
  j.lines.clear();
  e.frame(0.1);
  EXPECT_FALSE(handle);
  // Being marked for destruction does not stop start and update in this frame. The teardown
  // follows, with the child fully gone before its parent's disable.
  std::vector<std::string> want = {"p.start", "c.start", "p.update", "c.update",
                                   "c.disable", "c.destroy", "p.disable", "p.destroy"};
  EXPECT_EQ(j.lines, want);
  EXPECT_EQ(e.objectCount(), 0u);
}

TEST_F(LifecycleTest, EmptyHandleThrowsAndTheFrameBoundaryLogsOneErrorLine) {
  SceneObject& a = e.createObject("A");
  Probe& p = probe(a, "a");
  Ref<Probe> r(&p);
  e.destroy(&a);
  e.frame(0.1);
  EXPECT_THROW(r->Ping(), NullReferenceError);
  // A failing delayed call is caught where the engine called it.
  SceneObject& b = e.createObject("B");
  Probe& q = probe(b, "b");
  // A delay of 0 does not run the operation here; it falls due in the next frame, whose call must
  // return normally although the operation fails.
  q.invoke("Fail", 0);
  e.frame(0.1);
  EXPECT_EQ(log.count(LogLevel::Error, "probe failed"), 1);
}

TEST_F(LifecycleTest, DelayedCallsRunWhenDueAndCancelByName) {
  SceneObject& a = e.createObject("A");
  Probe& p = probe(a, "a");
  // Gets start out of the way without moving game time, so the delays below count from 0.
  e.frame(0);
  j.lines.clear();
  p.invoke("Ping", 0.25);
  // A second call under the same name is queued beside the first and does not replace it.
  p.invoke("Ping", 0.5);
  e.frame(0.2);
  EXPECT_TRUE(j.lines.empty() || j.lines.back() != "a.ping");
  e.frame(0.1);  // 0.3 s: the first is due
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a.ping"), 1);
  EXPECT_TRUE(p.isInvoking("Ping"));
  p.cancelInvoke("Ping");
  EXPECT_FALSE(p.isInvoking("Ping"));
  // Game time reaches 1.3 s, well past the 0.5 s of the second call, so an unchanged count proves
  // that the cancel held.
  e.frame(1.0);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a.ping"), 1);
}

TEST_F(LifecycleTest, ADelayedCallOfAnOperationTheTypeLacksFailsAtTheCall) {
  SceneObject& parent = e.createObject("Menu");
  SceneObject& a = e.createObject("A", &parent.transform());
  Probe& p = probe(a, "a");
  // The unary plus turns each lambda into a plain function pointer, giving both the one type that
  // the braced list needs.
  for (auto call : {+[](Probe& q) { q.invoke("Pnig", 0.5); }, +[](Probe& q) { q.invokeRepeating("Pnig", 0, 1); }}) {
    try {
      call(p);
      ADD_FAILURE() << "accepted";
    } catch (const OperationError& err) {
      EXPECT_STREQ(err.what(), "/Menu/A: Probe has no operation Pnig to invoke");
    }
  }
  EXPECT_FALSE(p.isInvoking("Pnig"));
}

TEST_F(LifecycleTest, FindByNamePathAndType) {
  SceneObject& canvas = e.createObject("Canvas_AD");
  SceneObject& test = e.createObject("ADTest", &canvas.transform());
  SceneObject& native = e.createObject("native", &test.transform());
  probe(native, "n");
  EXPECT_EQ(canvas.transform().find("ADTest/native"), &native.transform());
  EXPECT_EQ(e.findPath("/Canvas_AD/ADTest/native"), &native);
  EXPECT_EQ(e.find("native"), &native);
  EXPECT_EQ(native.path(), "/Canvas_AD/ADTest/native");
  EXPECT_EQ(e.findObjectOfType<Probe>(), native.getComponent<Probe>());
  // Switching off the middle object is enough to hide native, whose own flag is untouched; the
  // searches go by the state of the whole parent chain unless true is passed.
  test.setActive(false);
  EXPECT_EQ(e.find("native"), nullptr) << "find by name sees only active objects";
  EXPECT_EQ(e.findObjectOfType<Probe>(), nullptr);
  EXPECT_NE(e.findObjectOfType<Probe>(true), nullptr);
  EXPECT_EQ(canvas.getComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(canvas.getComponentInChildren<Probe>(true), nullptr);
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsAndRemapsHandlesInsideTheClone) {
  SceneObject& outside = e.createObject("Outside");
  SceneObject& root = e.createObject("Root");
  SceneObject& hand = e.createObject("Hand", &root.transform());
  hand.transform().setLocalPosition({1, 2, 3});
  Probe& p = probe(root, "orig");
  // Three kinds of handle are set up: a transform inside the subtree, one outside it, and a
  // component inside it. The first and last must point into the copy, the outside one must stay as
  // it is.
  p.target = &hand.transform();
  Probe& q = probe(hand, "hand");
  q.target = &outside.transform();
  p.peer = &q;
  p.counter = 7;
  SceneObject& copy = e.instantiate(root);
  Probe* cp = copy.getComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->counter, 7);
  EXPECT_EQ(cp->target.get(), copy.transform().find("Hand"));
  EXPECT_NE(cp->target.get(), &hand.transform());
  EXPECT_EQ(cp->peer.get(), copy.transform().find("Hand")->object().getComponent<Probe>());
  EXPECT_EQ(cp->peer->target.get(), &outside.transform()) << "handles outside the subtree stay";
  EXPECT_EQ(copy.transform().find("Hand")->localPosition(), Vec3(1, 2, 3));
  SceneObject& placed = e.instantiate(root, {5, 0, 0}, Quat::euler(0, 90, 0));
  EXPECT_EQ(placed.transform().position(), Vec3(5, 0, 0));
  // Hand sits at (1, 2, 3) under the root. A turn of 90 degrees about y sends z to x and x to -z,
  // giving (3, 2, -1), and the root's (5, 0, 0) is added to that.
  EXPECT_EQ(placed.transform().find("Hand")->position(), Vec3(5 + 3, 2, -1)) << "the subtree turned with its root";
  EXPECT_EQ(root.transform().position(), Vec3(0, 0, 0)) << "the original stays where it was";
  EXPECT_TRUE(placed.activeSelf());
}

TEST_F(LifecycleTest, PersistentObjectsSurviveASceneLoad) {
  // The process id keeps test processes running side by side out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("ka_scene_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  {
    std::ofstream(dir / "scenes/Next.json") << R"({"objects": [{"name": "Fresh"}]})";
  }
  // The content root is handed over at construction, so the fixture's own engine cannot serve
  // here.
  Engine e2(EngineConfig{.contentRoot = dir});
  SceneObject& keep = e2.createObject("Keep");
  SceneObject& go = e2.createObject("Go");
  e2.dontDestroyOnLoad(keep);
  Ref<SceneObject> k(&keep), g(&go);
  e2.loadScene("Next");
  // loadScene only requests the change; this frame, which advances no time, carries it out.
  e2.frame(0);
  EXPECT_TRUE(k);
  EXPECT_FALSE(g);
  EXPECT_NE(e2.find("Fresh"), nullptr);
  EXPECT_EQ(e2.activeScene().name, "Next");
  std::filesystem::remove_all(dir);
}

}  // namespace
