// The host bridge: calls out, their text, raising when the host cannot take them, and
// callbacks back in by name to the object the bridge is told of.
#include <gtest/gtest.h>

#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "engine/scene/type_registry.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

// Has one callback of each kind that deliver must handle: without an argument, with a string, and
// throwing. heard keeps the order in which they arrived.
struct Receiver : Component {
  std::vector<std::string> heard;
  void plain() { heard.push_back("plain"); }
  void withText(const std::string& s) { heard.push_back("text:" + s); }
  void fails() { throw std::runtime_error("receiver failed"); }
};
// Shares the callback name "plain" with Receiver, so a delivery that stopped at the first matching
// component would leave plains at 0.
struct Other : Component {
  int plains = 0;
  void plain() { ++plains; }
};

struct BridgeTest : ::testing::Test {
  // Declared before the engine, so it is destroyed after it and the sink pointer the engine's log
  // holds stays valid throughout.
  CaptureSink log;
  Engine e;
  RecordingHost* host = nullptr;
  HostBridge* bridge = nullptr;
  BridgeTest() {
    e.log().addSink(&log);
    // Callbacks arrive as text, so each method is registered under the name it is called by.
    // "nosuch" below is deliberately left out.
    e.registry().add<Receiver>("Receiver").op("plain", &Receiver::plain).op("withText", &Receiver::withText).op("fails", &Receiver::fails);
    e.registry().add<Other>("Other").op("plain", &Other::plain);
    auto h = std::make_unique<RecordingHost>();
    // Taken before the move, which leaves h empty. The bridge gets the ownership; the tests steer
    // the host through this plain pointer.
    host = h.get();
    bridge = &HostBridge::install(e, std::move(h));
    bridge->setReceiver("Mailbox");
  }
  int warnings() const {
    int n = 0;
    for (auto& l : log.lines) n += l.level == LogLevel::Warning;
    return n;
  }
};

TEST(HostCallText, StringsQuotedAndEscapedIntsAndBoolsPlain) {
  HostCall c{"com.x.Main", "initSDK", {"appid", 2, true}};
  EXPECT_EQ(c.text(), "initSDK(\"appid\", 2, true)");
  EXPECT_EQ((HostCall{"C", "showInsert", {}}).text(), "showInsert()");
  // Quote, backslash and newline each become two characters. Without the C++ escaping the expected
  // text reads androidToast("a \"b\"\\\nc").
  EXPECT_EQ((HostCall{"C", "androidToast", {"a \"b\"\\\nc"}}).text(), "androidToast(\"a \\\"b\\\"\\\\\\nc\")");
  // The UTF-8 bytes of the text pass through unescaped.
  EXPECT_EQ((HostCall{"C", "slts", {-16, false, std::string("成功")}}).text(), "slts(-16, false, \"成功\")");
  EXPECT_EQ(activityCallText("getGGtype", 3), "activity.getGGtype() -> 3");
}

TEST_F(BridgeTest, RecordsEveryCallInOrderAndAnswersTheActivityFromItsSettings) {
  Lines sunk;
  host->sink = [&](const std::string& l) { sunk.push_back(l); };
  host->setAnswer("getGGtype", 1);
  host->setAnswer("getLanguageType", 2);
  bridge->callStatic("com.x.Main", "showBanner");
  EXPECT_EQ(bridge->callActivityInt("getGGtype"), 1);
  EXPECT_EQ(bridge->callActivityInt("getLanguageType"), 2);
  // Replaces the answer given earlier. The next query returns 0, while the line already recorded
  // keeps its "-> 1".
  host->setAnswer("getGGtype", 0);
  EXPECT_EQ(bridge->callActivityInt("getGGtype"), 0);
  bridge->callStatic("com.x.Main", "showNative", {30, 10, 40});
  Lines want = {"showBanner()", "activity.getGGtype() -> 1", "activity.getLanguageType() -> 2", "activity.getGGtype() -> 0",
                "showNative(30, 10, 40)"};
  EXPECT_EQ(host->lines(), want);
  EXPECT_EQ(sunk, want);
  // The class name is not part of the text form, so the lines compared above cannot show it.
  EXPECT_EQ(host->records()[0].call.className, "com.x.Main");
  EXPECT_EQ(host->records()[4].call.args, (std::vector<HostArg>{30, 10, 40}));
}

// A long run keeps only the recent calls, while the counts and the sink see every one.
TEST_F(BridgeTest, KeepsAWindowOfRecentCallsAndCountsThemAll) {
  std::size_t sunk = 0;
  host->sink = [&](const std::string&) { ++sunk; };
  // With 100 calls more than the window holds, calls 0 to 99 drop out and the oldest one kept is
  // number 100.
  const int total = static_cast<int>(RecordingHost::kWindow) + 100;
  for (int i = 0; i < total; ++i) bridge->callStatic("C", "showNative", {i, 0, 0});
  EXPECT_EQ(host->count("showNative"), total);
  EXPECT_EQ(sunk, static_cast<std::size_t>(total));
  ASSERT_EQ(host->lines().size(), RecordingHost::kWindow);
  EXPECT_EQ(host->lines().front(), "showNative(100, 0, 0)");
  EXPECT_EQ(host->lines().back(), "showNative(" + std::to_string(total - 1) + ", 0, 0)");
  host->clear();
  // clear resets the running counts as well as the window of recent calls.
  EXPECT_EQ(host->count("showNative"), 0);
  EXPECT_TRUE(host->lines().empty());
}

TEST_F(BridgeTest, CallsTheHostCannotTakeRaise) {
  host->failMethod("showInsert");
  EXPECT_THROW(bridge->callStatic("C", "showInsert"), HostError);
  bridge->callStatic("C", "showBanner");
  EXPECT_THROW(bridge->callActivityInt("noSuchQuery"), HostError) << "a query without an answer";
  host->setAbsent(true);
  EXPECT_THROW(bridge->callStatic("C", "showBanner"), HostError);
  EXPECT_THROW(bridge->callActivityInt("getGGtype"), HostError);
  // One line although showBanner was called twice: the second call came after setAbsent.
  EXPECT_EQ(host->lines(), Lines{"showBanner()"}) << "refused calls are not recorded";

  // host is a plain pointer to an object the bridge owned, so nothing may use it from here on.
  bridge->setHost(nullptr);
  EXPECT_THROW(bridge->callStatic("C", "showBanner"), HostError);
  // An engine on which no bridge was installed: find answers with null, while require throws.
  Engine bare;
  EXPECT_EQ(HostBridge::find(bare), nullptr);
  EXPECT_THROW(HostBridge::require(bare), HostError);
}

TEST_F(BridgeTest, CallbacksReachEveryComponentOfTheActiveReceiverObject) {
  // Created first and under the same name, so a lookup by name that ignored the active state could
  // pick this object.
  SceneObject& decoy = e.createObject("Mailbox");
  decoy.setActive(false);
  Receiver& decoyR = decoy.addComponent<Receiver>();
  SceneObject& o = e.createObject("Mailbox");
  Receiver& r = o.addComponent<Receiver>();
  Other& other = o.addComponent<Other>();
  EXPECT_TRUE(bridge->deliver("plain"));
  EXPECT_TRUE(bridge->deliver("withText", std::string("clickBnText,Play")));
  EXPECT_EQ(r.heard, (Lines{"plain", "text:clickBnText,Play"}));
  EXPECT_EQ(other.plains, 1);
  EXPECT_TRUE(decoyR.heard.empty()) << "an inactive object is not found";

  EXPECT_FALSE(bridge->deliver("nosuch"));
  EXPECT_EQ(warnings(), 1);
  // True means that a component with the method was found, not that the method succeeded. The
  // exception stops at the bridge and becomes an error in the log, which leaves the warning count
  // alone.
  EXPECT_TRUE(bridge->deliver("fails")) << "a failing callback is logged at the boundary";
  EXPECT_TRUE(log.contains(LogLevel::Error, "receiver failed"));
  // Counts as delivered too, yet withText never runs: heard stays at its two entries.
  EXPECT_TRUE(bridge->deliver("withText")) << "a method that needs its string and got none";
  EXPECT_EQ(r.heard.size(), 2u);
  // Now both Mailbox objects are inactive, so nobody is found and the second warning is logged.
  o.setActive(false);
  EXPECT_FALSE(bridge->deliver("plain"));
  EXPECT_EQ(warnings(), 2);
}

TEST_F(BridgeTest, PostedCallbacksArriveAtTheStartOfTheNextFrame) {
  SceneObject& o = e.createObject("Mailbox");
  Receiver& r = o.addComponent<Receiver>();
  // answer only queues the callback. Receiver hears nothing until the next frame, which then
  // delivers the queue in the order it was posted.
  host->answer("plain");
  host->answer("withText", "x");
  EXPECT_TRUE(r.heard.empty());
  EXPECT_EQ(bridge->pendingCallbacks(), 2u);
  e.frame(0.1);
  EXPECT_EQ(r.heard, (Lines{"plain", "text:x"}));
  EXPECT_EQ(bridge->pendingCallbacks(), 0u);
}

}  // namespace
