#include <gtest/gtest.h>

#include "game/core/base_data.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/data/local_data_manager.h"
#include "game_harness.h"

using namespace game;
using game::testing::GameHarness;

namespace {

// Each method logs its own name, so one vector shows who was called, how often and in what order.
// The recorder's address is part of a handler's identity, so handlers built from the same recorder
// and name are equal.
struct Recorder {
  std::vector<std::string> calls;
  void A(const ValueArray&) { calls.push_back("A"); }
  void B(const ValueArray&) { calls.push_back("B"); }
};

TEST(Singleton, InstanceCreatesOneObjectNamedAfterTheTypeAndKeepsIt) {
  GameHarness h;
  EventManager_ZAP& first = EventManager_ZAP::Instance();
  EXPECT_EQ(&EventManager_ZAP::Instance(), &first);
  EXPECT_EQ(first.object().name(), "EventManager_ZAP");
  // Instance() has been called twice by now, yet the initialisation is logged once.
  EXPECT_EQ(h.log.count(engine::LogLevel::Info, "EventManager 初始化"), 1);
  EXPECT_TRUE(first.object().scene()->persistent);
  EXPECT_EQ(h.e().findObjectsOfType<EventManager_ZAP>().size(), 1u);
}

TEST(Singleton, AnExistingComponentIsTakenAndASecondCopyDestroysItsOwnObject) {
  GameHarness h;
  // Placed before the first Instance() call, so the lookup has a component to adopt and creates
  // none.
  DataManager_ZAP& placed = h.e().createObject("Placed").addComponent<DataManager_ZAP>();
  EXPECT_EQ(&DataManager_ZAP::Instance(), &placed);
  engine::SceneObject& second = h.e().createObject("Second");
  second.addComponent<DataManager_ZAP>();
  // The plain reference must not be used once the object is destroyed; the Ref can still be asked
  // afterwards whether it is alive.
  engine::Ref<engine::SceneObject> secondRef(&second);
  h.frames(1);
  EXPECT_FALSE(secondRef) << "the whole object of the second copy goes";
  EXPECT_EQ(&DataManager_ZAP::Instance(), &placed);
}

TEST(Singleton, EveryRunStartsAfresh) {
  // Used only inside the block: the object it points to ends with the first harness.
  EventManager_ZAP* firstRun;
  {
    GameHarness h;
    firstRun = &EventManager_ZAP::Instance();
    firstRun->On("X", Handler(nullptr, "f", [](const ValueArray&) {}));
  }
  GameHarness h2;
  // The handler for X was never removed, so a count of 0 shows that the second run has a new,
  // empty bus.
  EXPECT_EQ(EventManager_ZAP::Instance().Count("X"), 0);
}

// A subscriber that forgets its Off: its handler holds `this`.
class Forgetful : public engine::Component {
 public:
  std::vector<std::string>* heard = nullptr;
  void Hear(const ValueArray&) { heard->push_back(object().name()); }
};

TEST(EventBus, ADestroyedSubscriberWithoutOffIsNeverCalled) {
  GameHarness h;
  EventManager_ZAP& bus = EventManager_ZAP::Instance();
  std::vector<std::string> heard;
  auto subscribe = [&](const char* name) {
    Forgetful& f = h.e().createObject(name).addComponent<Forgetful>();
    f.heard = &heard;
    return std::pair{&f, bus.On("E", Handler::of(&f, "Hear", &Forgetful::Hear))};
  };
  auto [gone, goneSub] = subscribe("Gone");
  auto [kept, keptSub] = subscribe("Kept");
  EXPECT_TRUE(goneSub.active());
  h.e().destroy(&gone->object());
  h.frames(1);  // freed at the end of the frame; under the sanitizer a call now reads freed memory
  EXPECT_FALSE(goneSub.active());
  EXPECT_EQ(bus.Count("E"), 1);
  bus.Emit("E", emptyArgs());
  EXPECT_EQ(heard, std::vector<std::string>{"Kept"});
  keptSub.end();
  EXPECT_FALSE(keptSub.active());
  EXPECT_FALSE(bus.Has("E"));
}

TEST(EventBus, RegistrationCountsHandlerIdentityAndTheMissingEventWarning) {
  GameHarness h;
  EventManager_ZAP& bus = EventManager_ZAP::Instance();
  Recorder r;
  bus.On("E", Handler::of(&r, "A", &Recorder::A));
  // An equal handler is added a second time and not merged, so one Emit calls it twice.
  bus.On("E", Handler::of(&r, "A", &Recorder::A));
  bus.Emit("E", emptyArgs());
  EXPECT_EQ(r.calls.size(), 2u);
  // A separately built handler for the same object and operation is equal.
  bus.Off("E", Handler::of(&r, "A", &Recorder::A));
  // Off takes away one registration per call: of the two equal ones, one is left.
  EXPECT_EQ(bus.Count("E"), 1);
  bus.Off("E", Handler::of(&r, "B", &Recorder::B));  // not registered: nothing
  EXPECT_EQ(bus.Count("E"), 1);
  bus.Off("E", Handler::of(&r, "A", &Recorder::A));
  EXPECT_FALSE(bus.Has("E")) << "an empty list leaves the map";
  bus.Emit("E", emptyArgs());
  // Only the last Emit found no entry, so exactly one warning is expected.
  EXPECT_EQ(h.log.count(engine::LogLevel::Warning, "事件E不存在"), 1);
  bus.Off("Nope", Handler::of(&r, "A", &Recorder::A));  // no entry: nothing happens
}

TEST(EventBus, OffRemovesTheMostRecentEqualRegistration) {
  GameHarness h;
  EventManager_ZAP& bus = EventManager_ZAP::Instance();
  Recorder r;
  bus.On("E", Handler::of(&r, "A", &Recorder::A));
  bus.On("E", Handler::of(&r, "B", &Recorder::B));
  bus.On("E", Handler::of(&r, "A", &Recorder::A));
  // The list is A, B, A. Dropping the last A leaves A, B, whereas dropping the first would leave
  // B, A and fail the comparison.
  bus.Off("E", Handler::of(&r, "A", &Recorder::A));
  bus.Emit("E", emptyArgs());
  EXPECT_EQ(r.calls, (std::vector<std::string>{"A", "B"}));
}

TEST(EventBus, EmissionUsesTheListAsItStoodAndNestedEmissionsFinishFirst) {
  GameHarness h;
  EventManager_ZAP& bus = EventManager_ZAP::Instance();
  std::vector<std::string> calls;
  // Filled in once the handler exists and read only during an emission, so it is set by the time
  // the callback needs it.
  Handler* selfRef = nullptr;
  Handler self(&calls, "self", [&](const ValueArray&) {
    calls.push_back("self");
    bus.Off("E", *selfRef);                                                  // still called this time
    bus.On("E", Handler(&calls, "late", [&](const ValueArray&) { calls.push_back("late"); }));  // not this time
    bus.Emit("Inner", emptyArgs());
  });
  selfRef = &self;
  bus.On("E", self);
  bus.On("Inner", Handler(&calls, "inner", [&](const ValueArray&) { calls.push_back("inner"); }));
  bus.On("E", Handler(&calls, "after", [&](const ValueArray&) { calls.push_back("after"); }));
  // The emission runs over self and after, as registered at its start. Meanwhile self takes itself
  // out and adds late, so the stored list becomes after, late, which is what the second Emit
  // calls. Inner is emitted from within self and completes before after gets its turn.
  bus.Emit("E", emptyArgs());
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "inner", "after"}));
  calls.clear();
  bus.Emit("E", emptyArgs());
  EXPECT_EQ(calls, (std::vector<std::string>{"after", "late"}));
}

TEST(EventBus, AFailingHandlerReachesTheEmitterAndStopsTheRest) {
  GameHarness h;
  EventManager_ZAP& bus = EventManager_ZAP::Instance();
  std::vector<std::string> calls;
  bus.On("E", Handler(&calls, "boom", [](const ValueArray&) { throw std::runtime_error("handler failed"); }));
  bus.On("E", Handler(&calls, "next", [&](const ValueArray&) { calls.push_back("next"); }));
  // The exception passes through Emit to the caller, and next, registered behind the failing
  // handler, is not reached.
  EXPECT_THROW(bus.Emit("E", emptyArgs()), std::runtime_error);
  EXPECT_TRUE(calls.empty());
  // The bus is still usable once the failing handler is gone.
  bus.Off("E", Handler(&calls, "boom", [](const ValueArray&) {}));
  // The Off above was given a different, empty callback and still matched: the object and the name
  // decide equality, not the function.
  bus.Emit("E", emptyArgs());
  EXPECT_EQ(calls, std::vector<std::string>{"next"});
}

TEST(GameData, LevelSpriteCoversTheWholeTextureWithACentredPivot) {
  GameHarness h;
  DataManager_ZAP& data = DataManager_ZAP::Instance();
  // Without a texture under that key the result is null, not an empty sprite.
  EXPECT_EQ(data.GetLevelSpr("level_1"), nullptr);
  // Width and height differ, so a rectangle with the two swapped would be noticed.
  data.textureDict["level_1"] = std::make_shared<engine::Texture>("level_1", 256, 128);
  auto s = data.GetLevelSpr("level_1");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->rect(), (engine::Rect{0, 0, 256, 128}));
  // The pivot is a fraction of the rectangle, not pixels: 0.5 of 256 by 128 is its centre.
  EXPECT_EQ(s->pivot(), (engine::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(s->texture()->name(), "level_1");
}

// Needs no harness, as these are static members. The 60 ids divide evenly into 3 groups of 20.
TEST(GameData, Constants) {
  auto& ids = BaseData_ZAP::allLevelIdArr();
  ASSERT_EQ(ids.size(), 60u);
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 60);
  EXPECT_EQ(BaseData_ZAP::levelCountPerGroup, 20);
  EXPECT_EQ(BaseData_ZAP::initLevelId, 1);
}

}  // namespace
