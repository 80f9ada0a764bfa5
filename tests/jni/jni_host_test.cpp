// The JNI host against a real VM: every host call reaching the Java host class with its
// arguments, the activity's answers, Java's failures as HostErrors, and callbacks from Java
// threads reaching the main thread.
#include <malloc.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

#include "engine/host/host_bridge.h"
#include "engine/host/jni/jni_host.h"
#include "engine/scene/type_registry.h"
#include "game/platform/host_methods.h"
#include "jvm.h"

using namespace engine;
using jnitest::kHostClass;
using Lines = std::vector<std::string>;

namespace {

// Stands in the scene as the target of the callbacks from Java. Each handler goes through hear,
// which adds one entry to both lists, so heard[i] and threads[i] describe the same callback and
// the lists must be cleared together.
struct Receiver : Component {
  std::vector<std::string> heard;
  std::vector<std::thread::id> threads;
  void hear(std::string what) {
    heard.push_back(std::move(what));
    threads.push_back(std::this_thread::get_id());
  }
  void onVideoShow() { hear("onVideoShow"); }
  void onVideoComplete() { hear("onVideoComplete"); }
  void onVideoFailed() { hear("onVideoFailed"); }
  void onVideoClose() { hear("onVideoClose"); }
  void enterVivoGameCenterSucccess() { hear("enterVivoGameCenterSucccess"); }
  // The text is kept behind the method name, so a test can check the call and its argument in one
  // comparison.
  void onRetrurnBtnStr(const std::string& s) { hear("onRetrurnBtnStr " + s); }
  void onTick(const std::string& s) { hear(s); }
};

struct JniHostTest : jnitest::JvmTest {
  // Declared before the engine, which is given its address, so that it is destroyed after the
  // engine. The bridge and the receiver belong to the engine's side: both pointers are dead once e
  // is reset.
  CaptureSink log;
  std::unique_ptr<Engine> e;
  HostBridge* bridge = nullptr;
  Receiver* receiver = nullptr;

  void SetUp() override {
    JvmTest::SetUp();
    e = std::make_unique<Engine>();
    e->log().addSink(&log);
    // The type and its operations are registered before the component is created. Operation names
    // must match the method names that Java sends, including their odd spellings, and the name
    // given to setReceiver must match the object's name.
    e->registry()
        .add<Receiver>("Receiver")
        .op("onVideoShow", &Receiver::onVideoShow)
        .op("onVideoComplete", &Receiver::onVideoComplete)
        .op("onVideoFailed", &Receiver::onVideoFailed)
        .op("onVideoClose", &Receiver::onVideoClose)
        .op("enterVivoGameCenterSucccess", &Receiver::enterVivoGameCenterSucccess)
        .op("onRetrurnBtnStr", &Receiver::onRetrurnBtnStr)
        .op("onTick", &Receiver::onTick);
    bridge = &HostBridge::install(*e, std::make_unique<JniHost>(jnitest::vm()));
    bridge->setReceiver("Receiver");
    receiver = &e->createObject("Receiver").addComponent<Receiver>();
  }
  void TearDown() override {
    // The engine, and with it the bridge and the JNI host, ends before the base class tears down
    // its part.
    e.reset();
    JvmTest::TearDown();
  }
  // Frames until `n` callbacks have been heard; Java's threads run in real time.
  void frameUntilHeard(std::size_t n) {
    // The limit of 20 seconds keeps a lost callback from hanging the run. Running out of time is
    // no failure in itself: callers have to check what was heard.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (receiver->heard.size() < n && std::chrono::steady_clock::now() < until) {
      e->frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(JniHostTest, EveryHostCallReachesTheJavaClassWithItsArgumentsInOrder) {
  // Texts outside the basic plane and with quotes and line breaks cross intact.
  const std::vector<HostCall> calls = {
      {kHostClass, "initSDK", {"app-7", 2, true}},
      {kHostClass, "showBanner", {}},
      {kHostClass, "hideBanner", {}},
      {kHostClass, "showInsert", {}},
      {kHostClass, "showInsertId", {"pos-3"}},
      {kHostClass, "showInsertIdIndex", {4}},
      {kHostClass, "showInsertSzie", {-2}},
      {kHostClass, "FullScreenVideo", {}},
      {kHostClass, "showVideo", {}},
      {kHostClass, "showNative", {30, 10, 40}},
      {kHostClass, "hideNative", {}},
      {kHostClass, "showNativeImage_self", {}},
      {kHostClass, "showNativeImage_selfId", {"0", "10;20;300;150", "40;200;120;60;btn_bg", 1}},
      {kHostClass, "nativeImageBtnClicked_self", {}},
      {kHostClass, "engterGame", {}},
      {kHostClass, "overGame", {}},
      {kHostClass, "onEvent", {"level \"2\"\nwon"}},
      {kHostClass, "sendAdAction", {"click"}},
      {kHostClass, "haoping", {}},
      {kHostClass, "more", {}},
      {kHostClass, "yszc", {}},
      {kHostClass, "slts", {16, "适龄提示"}},
      {kHostClass, "exitGame", {}},
      {kHostClass, "enterVivoGameCenter", {}},
      {kHostClass, "androidToast", {"成功获得奖励 🎉"}},
  };
  // The table above is every static method the game knows, with its argument kinds.
  std::map<std::string, std::string> game, here;
  for (const auto& m : game::desktopHostTable().methods) game[m.name] = m.args;
  for (const HostCall& c : calls)
    for (const HostArg& a : c.args) here[c.method] += a.isString() ? "s" : a.isInt() ? "i" : "b";
  // The loop above makes no entry for a call without arguments. This adds those with an empty
  // string, and leaves existing entries alone; without it the maps would differ on showBanner and
  // its like.
  for (const HostCall& c : calls) here.try_emplace(c.method);
  EXPECT_EQ(here, game);

  Lines want;
  for (const HostCall& c : calls) {
    SCOPED_TRACE(c.text());
    EXPECT_NO_THROW(bridge->host()->callStatic(c));
    want.push_back(c.text());
  }
  jnitest::configure("ggtype", "5");
  jnitest::configure("language", "7");
  EXPECT_EQ(bridge->callActivityInt("getGGtype"), 5);
  EXPECT_EQ(bridge->callActivityInt("getLanguageType"), 7);
  want.push_back(activityCallText("getGGtype", 5));
  want.push_back(activityCallText("getLanguageType", 7));

  EXPECT_EQ(jnitest::takeCalls(), want);
  // The video and the game centre answered; their answers are this test's, not the next one's.
  frameUntilHeard(3);
  EXPECT_EQ(receiver->heard.size(), 3u);
}

}  // namespace

namespace {

TEST_F(JniHostTest, TheJavaHostAnswersThroughTheNativeCallbackOnTheMainThread) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> settings;
    const char* method;
    Lines heard;
  };
  const std::vector<Case> cases = {
      {{}, "showVideo", {"onVideoShow", "onVideoComplete"}},
      {{{"video", "close"}}, "showVideo", {"onVideoShow", "onVideoClose"}},
      {{{"video", "failed"}}, "showVideo", {"onVideoFailed"}},
      {{}, "enterVivoGameCenter", {"enterVivoGameCenterSucccess"}},
      {{{"nativeReply", "title,广告 🎉;img,x.png"}}, "showNativeImage_self", {"onRetrurnBtnStr title,广告 🎉;img,x.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + std::string(" ") + (c.settings.empty() ? "" : c.settings[0].second));
    // Runs the base set-up alone, before the case's own settings go in: the engine, the bridge and
    // the receiver stay the same for all the cases.
    JvmTest::SetUp();
    for (auto& [k, v] : c.settings) jnitest::configure(k, v);
    receiver->heard.clear();
    receiver->threads.clear();
    bridge->callStatic(kHostClass, c.method);
    EXPECT_TRUE(receiver->heard.empty()) << "answers wait for a frame";
    frameUntilHeard(c.heard.size());
    // One more frame after the expected number gives a surplus callback the chance to arrive and
    // spoil the comparison.
    e->frame(1.0 / 60);
    EXPECT_EQ(receiver->heard, c.heard);
    for (auto id : receiver->threads) EXPECT_EQ(id, std::this_thread::get_id());
  }
}

TEST_F(JniHostTest, JavaFailuresAndMissingPiecesRaiseHostErrorsNamingThem) {
  // Turns a call into the text of its HostError. A call that does not throw gives "no error",
  // which matches no wanted text, and an exception of another type escapes and fails the test.
  auto staticError = [&](const HostCall& c) -> std::string {
    try {
      bridge->host()->callStatic(c);
    } catch (const HostError& err) {
      return err.what();
    }
    return "no error";
  };
  auto activityError = [&](const char* method) -> std::string {
    try {
      bridge->callActivityInt(method);
    } catch (const HostError& err) {
      return err.what();
    }
    return "no error";
  };
  struct Case {
    std::string error;
    std::string want;
  };
  // The calls run while this list is being built, so each error text is taken with the activity
  // current at that moment. The two cases that need a different activity are therefore added after
  // their launch calls.
  std::vector<Case> cases = {
      {staticError({"jnitest.Throwing", "showBanner", {}}),
       "the host's showBanner threw java.lang.IllegalStateException: the ad SDK is not ready"},
      {staticError({"jnitest.Throwing", "showVideo", {}}), "the host's showVideo threw java.lang.UnsupportedOperationException"},
      {staticError({"com.nowhere.Main", "showBanner", {}}),
       "the host class com.nowhere.Main cannot be loaded: java.lang.NoClassDefFoundError: com/nowhere/Main"},
      {staticError({kHostClass, "noSuchCall", {}}), "the host class com.knockabout.game.MainActivity has no static void method noSuchCall()"},
      {staticError({kHostClass, "showBanner", {3, "x", false}}),
       "the host class com.knockabout.game.MainActivity has no static void method showBanner(int, String, boolean)"},
      {staticError({kHostClass, "show Banner", {}}), "not a Java method name: \"show Banner\""},
      {activityError("getNothing"), "the current activity (com.knockabout.game.MainActivity) has no int method getNothing()"},
  };
  jnitest::launch("jnitest.Throwing");
  cases.push_back({activityError("getGGtype"), "the activity's getGGtype threw java.lang.IllegalStateException: the ad SDK is not ready"});
  jnitest::launch("");
  cases.push_back({activityError("getGGtype"), "no current activity: engine.host.Player.currentActivity is null"});
  for (const Case& c : cases) EXPECT_EQ(c.error, c.want);

  // Each failure left the VM clean: the next call goes through.
  jnitest::launch(kHostClass);
  // Discards the calls recorded so far, so the last comparison sees exactly the two made after the
  // failures.
  jnitest::takeCalls();
  bridge->callStatic(kHostClass, "showBanner");
  EXPECT_EQ(bridge->callActivityInt("getGGtype"), 1);
  EXPECT_EQ(jnitest::takeCalls(), (Lines{"showBanner()", "activity.getGGtype() -> 1"}));
}

TEST_F(JniHostTest, CallbacksFromFourJavaThreadsAllArriveOnTheMainThreadInEachThreadsOrder) {
  constexpr int kThreads = 4, kEach = 5000;
  jnitest::callStatic("jnitest.Posters", "start", "(II)V", kThreads, kEach);
  // Frames have to run while the Java threads are still posting, so waiting for all 20,000
  // callbacks comes before the join. The extra frame after it would bring in duplicates, which the
  // size check then catches.
  frameUntilHeard(kThreads * kEach);
  jnitest::callStatic("jnitest.Posters", "join", "()V");
  e->frame(1.0 / 60);
  ASSERT_EQ(receiver->heard.size(), std::size_t{kThreads * kEach}) << "none lost, none twice";
  std::map<int, int> next;
  for (std::size_t i = 0; i < receiver->heard.size(); ++i) {
    const std::string& h = receiver->heard[i];
    // Each text has the form thread:number, so "2:17" is callback 17 of thread 2.
    int thread = std::stoi(h.substr(0, h.find(':')));
    int n = std::stoi(h.substr(h.find(':') + 1));
    // A thread's entry in the map starts at 0 and rises by one per callback, so a gap, a repeat or
    // a swap within one thread fails here. The order between different threads is left open.
    ASSERT_EQ(n, next[thread]++) << "thread " << thread << " out of order at callback " << i;
    ASSERT_EQ(receiver->threads[i], std::this_thread::get_id());
  }
  EXPECT_EQ(next.size(), std::size_t{kThreads});
}

TEST_F(JniHostTest, APostWithNoGameListeningIsRefusedAndLost) {
  // True means the post was accepted, not that it was delivered: no frame runs between this and
  // the reset.
  EXPECT_TRUE(jnitest::postFromJava("onTick", "heard"));
  e.reset();  // the bridge and its host end
  EXPECT_FALSE(jnitest::postFromJava("onTick", "lost"));
}

// Reads this process's resident memory in kB. For a line such as "VmRSS:   51200 kB", substr(6)
// drops the label, and stol skips the blanks and stops at the unit, giving 51200. Without such a
// line the result is -1.
long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Counts what malloc has handed out and not got back, in whole kB. Freed memory that the allocator
// keeps for reuse is left out here but may still count as resident, hence the two measures.
long mallocKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }

TEST_F(JniHostTest, AHundredThousandCallsKeepMemoryFlat) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "under the address sanitizer freed memory waits in its quarantine: resident memory says nothing";
#endif
  // Every call makes local references (the class, a string): one kept per call would grow the
  // VM's reference tables (malloc'd) without end, and -Xcheck:jni warns past a frame's capacity.
  // The VM's heap is touched in full at start (see the VM's options), so resident memory moves
  // only with native memory.
  auto calls = [&](int n) {
    for (int i = 0; i < n; ++i) {
      bridge->callStatic(kHostClass, "onEvent", {"level_start"});
      if (i % 100 == 0) bridge->callActivityInt("getGGtype");
    }
  };
  calls(100000);  // the JIT and the caches settle
  // A reference kept per call grows memory in every round; the VM settling (a late JIT
  // compilation on a loaded machine, a table grown once) grows it in one. So the quietest of a
  // few rounds must be flat.
  long leastRss = std::numeric_limits<long>::max(), leastMalloc = std::numeric_limits<long>::max();
  for (int round = 0; round < 4; ++round) {
    long rssBefore = residentKb(), mallocBefore = mallocKb();
    calls(100000);
    long rssAfter = residentKb(), mallocAfter = mallocKb();
    std::cout << "100,000 host calls: resident " << rssBefore << " kB -> " << rssAfter << " kB, malloc'd "
              << mallocBefore << " kB -> " << mallocAfter << " kB\n";
    leastRss = std::min(leastRss, rssAfter - rssBefore);
    leastMalloc = std::min(leastMalloc, mallocAfter - mallocBefore);
  }
  EXPECT_LT(leastRss, 1024);
  EXPECT_LT(leastMalloc, 512);
  EXPECT_EQ(jnitest::takeCalls().size(), 4096u) << "the Java host keeps only its latest calls";
}

}  // namespace
