#include <gtest/gtest.h>

#include "scene_test_support.h"

using namespace engine;
using namespace engine::testing;

namespace {

class Runner : public Component {
 public:
  std::vector<std::string>* out = nullptr;

  Routine Steps() {
    out->push_back("first");  // runs inside startRoutine
    co_await NextFrame{};
    out->push_back("second");
    co_await WaitSeconds{1.0};
    out->push_back("after 1s");
    co_await Child();
    out->push_back("after child");
  }
  Routine Child() {
    out->push_back("child");
    co_await NextFrame{};
    out->push_back("child end");
  }
  Routine RealTime() {
    co_await WaitRealSeconds{0.5};
    out->push_back("real");
  }
  Routine Throws() {
    // The wait moves the throw out of startRoutine and into a later frame, where the engine has to
    // catch and log it.
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
  }
};

// log and out are declared before e, so they are destroyed after it: the engine holds a pointer to
// the one and its component a pointer to the other.
struct RoutineTest : ::testing::Test {
  CaptureSink log;
  std::vector<std::string> out;
  Engine e;
  Runner* r = nullptr;
  RoutineTest() {
    e.log().addSink(&log);
    r = &e.createObject("R").addComponent<Runner>();
    r->out = &out;
  }
};

TEST_F(RoutineTest, WaitsAndChildRoutinesRunInOrder) {
  r->startRoutine(r->Steps());
  EXPECT_EQ(out, std::vector<std::string>{"first"});
  e.frame(0.5);
  EXPECT_EQ(out.back(), "second");
  e.frame(0.5);  // 0.5 s since the wait began
  EXPECT_EQ(out.back(), "second");
  // The wait ends, and the child starts within the same frame. The next frame ends the child and
  // resumes its parent at once.
  e.frame(0.5);  // 1.0 s
  EXPECT_EQ(out.back(), "child");
  e.frame(0.1);
  std::vector<std::string> want = {"first", "second", "after 1s", "child", "child end", "after child"};
  EXPECT_EQ(out, want);
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTheTimeScale) {
  // With a scale of 0 scaled time stands still, yet 0.3 + 0.3 s of real time passes the 0.5 s
  // wait.
  e.time().timeScale = 0;
  r->startRoutine(r->RealTime());
  e.frame(0.3);
  EXPECT_TRUE(out.empty());
  e.frame(0.3);
  EXPECT_EQ(out, std::vector<std::string>{"real"});
}

TEST_F(RoutineTest, DeactivationAndStopEndTheRoutine) {
  r->startRoutine(r->Steps());
  r->object().setActive(false);
  // Reactivating does not revive the routine: two frames of 2 s would otherwise have carried it
  // past its first waits.
  r->object().setActive(true);
  e.frame(2);
  e.frame(2);
  EXPECT_EQ(out, std::vector<std::string>{"first"});
  auto h = r->startRoutine(r->Steps());
  r->stopRoutine(h);
  e.frame(2);
  EXPECT_EQ(out, (std::vector<std::string>{"first", "first"}));
  EXPECT_EQ(e.scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerEndsItsRoutinesAndAFailureIsLoggedOnce) {
  r->startRoutine(r->Throws());
  e.frame(0.1);
  EXPECT_EQ(log.count(LogLevel::Error, "routine broke"), 1);
  r->startRoutine(r->Steps());
  e.destroy(&r->object());
  e.frame(0.1);  // destruction waits for the end of this frame, so the routine steps once more
  e.frame(5);
  EXPECT_EQ(out, (std::vector<std::string>{"first", "second"}));
}

}  // namespace

namespace {

TEST_F(RoutineTest, AHandleStopsOnlyARoutineOfTheComponentThatStartedIt) {
  Runner& other = r->object().addComponent<Runner>();
  other.out = &out;
  RoutineHandle h = r->startRoutine(r->Steps());
  RoutineHandle stray = h;  // as a copy of r would hold it
  other.stopRoutine(stray);
  EXPECT_FALSE(stray) << "the stray handle is spent";
  // The right id with another component's serial matches no routine, so nothing is stopped.
  e.scheduler().stop(RoutineHandle{h.id, other.serial()});
  e.frame(0.1);
  EXPECT_EQ(out, (std::vector<std::string>{"first", "second"})) << "r's routine runs on";
  r->stopRoutine(h);
  e.frame(2);
  EXPECT_EQ(out, (std::vector<std::string>{"first", "second"}));
}

}  // namespace

namespace {

// The owner's routine is ended when the owner goes, at the end of the frame; its state lingers
// until the next routine phase, and a handle kept elsewhere may be stopped in between. Under the
// sanitizer preset, reading the freed owner there is a use-after-free.
TEST_F(RoutineTest, AHandleOfADestroyedOwnerIsStoppedWithoutReadingTheOwner) {
  SceneObject& gone = e.createObject("Gone");
  Runner& doomed = gone.addComponent<Runner>();
  doomed.out = &out;
  RoutineHandle h = doomed.startRoutine(doomed.Steps());
  e.destroy(&gone);
  e.frame(0.1);  // destroyed at the end of this frame
  EXPECT_FALSE(e.scheduler().isRunning(h));
  e.scheduler().stop(h);
  e.frame(2);
  EXPECT_EQ(out, (std::vector<std::string>{"first", "second"}));
}

}  // namespace

namespace {

class Waiter : public Component {
 public:
  bool go = false;
  bool went = false;
  // The wait built in the co_await itself, as the game's fades write it, with a condition too big
  // for std::function's in-place room on any target, so it is held on the heap: a second
  // destruction of the wait frees it twice.
  Routine WaitsWithABigCondition() {
    double a = 1, b = 2, c = 3;
    co_await WaitUntil{[this, a, b, c] { return go && a + b + c > 0; }};
    went = true;
  }
};

TEST_F(RoutineTest, AWaitUntilWithAConditionOnTheHeapEndsCleanly) {
  Waiter& w = r->object().addComponent<Waiter>();
  w.startRoutine(w.WaitsWithABigCondition());
  e.frame(0.1);
  w.go = true;
  e.frame(0.1);
  e.frame(0.1);
  EXPECT_TRUE(w.went);
  EXPECT_EQ(e.scheduler().routineCount(), 0u);
}

}  // namespace
