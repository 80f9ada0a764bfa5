// First contacts: reported once per touching pair, again after the pair separated.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

using test::kDt;

// Steps a world, gathers the first-contact events it publishes and checks their number, the bodies
// they name and the direction of their normals and velocities. runCollecting reads the world's
// list after each step and joins the lists in step order, so a count over seconds can show a
// contact reported twice or missed. Either body of a pair may come as a or b, so the tests accept
// both orders, and seenFrom turns an event to one body's side before its signs are checked. Each
// test builds its own world, so ids and touching pairs do not carry over.
std::vector<ContactEvent> runCollecting(PhysicsWorld& world, float seconds) {
  std::vector<ContactEvent> all;
  // Rounded, because a float quotient just under a whole number would lose a step if it were cut
  // off.
  int steps = static_cast<int>(std::lround(seconds / kDt));
  for (int i = 0; i < steps; ++i) {
    world.step(kDt);
    all.insert(all.end(), world.contactsBegun().begin(), world.contactsBegun().end());
  }
  return all;
}

// The event seen from `self`: normal pointing towards self, velocity of self relative to other.
struct Seen {
  Vec3 normal;
  Vec3 relativeVelocity;
  int shape;
};
// self must be one of the event's two bodies: an id that is not e.a is taken to be e.b. A stored
// event is already the view from a, so only b's view needs both vectors negated.
Seen seenFrom(const ContactEvent& e, BodyId self) {
  if (e.a == self) return {e.normal, e.relativeVelocity, e.shapeA};
  return {-e.normal, -e.relativeVelocity, e.shapeB};
}

TEST(PhysicsContacts, FirstContactIsReportedOncePerTouchAndAgainAfterSeparation) {
  PhysicsWorld world;
  BodyId floor = test::makeFloor(world);
  BodyId box = world.createBody({.position = {0, 1.5f, 0}, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});

  // It lands, settles and falls asleep: one contact, however long it rests.
  auto events = runCollecting(world, 4.0f);
  // This has to be an ASSERT, since events[0] is read next and would not exist in an empty list.
  ASSERT_EQ(events.size(), 1u);
  const ContactEvent& e = events[0];
  EXPECT_TRUE((e.a == box && e.b == floor) || (e.a == floor && e.b == box));
  Seen s = seenFrom(e, box);
  EXPECT_NEAR(s.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
  // The box's underside starts at 1.5 - 0.5 = 1, so it meets the floor at sqrt(19.62), about 4.43
  // m/s downwards. The tolerance of 0.3 leaves room for a landing that falls between two steps.
  const float impact = std::sqrt(2.0f * 9.81f * 1.0f);  // it fell 1 m
  EXPECT_NEAR(s.relativeVelocity.y, -impact, 0.3f);
  EXPECT_NEAR(s.relativeVelocity.x, 0.0f, 0.05f);
  ASSERT_TRUE(world.isSleeping(box));

  // Lifted off and dropped again: a new first contact.
  world.setPose(box, {0, 1.5f, 0}, Quat::identity());
  // The box starts 1 m clear of the floor again, so the pair spends steps apart before it lands.
  events = runCollecting(world, 3.0f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].a == box || events[0].b == box);
}

TEST(PhysicsContacts, EachTouchingPairIsReportedAndKnowsItsShape) {
  PhysicsWorld world;
  BodyId floor = test::makeFloor(world);
  // A dumbbell tilted so that its sphere end (shape 1) lands first, and a ball beside it.
  BodyId bell = world.createBody({.position = {0, 2, 0},
                                  .rotation = Quat::angleAxis(-30, Vec3::forward()),
                                  .shapes = {ShapeDef::box({0.3f, 0.3f, 0.3f}).at({-1, 0, 0}),
                                             ShapeDef::sphere(0.3f).at({1, 0, 0})}});
  // Five metres to the side, so the ball and the bell do not meet and the floor is part of each
  // event.
  BodyId ball = world.createBody({.position = {5, 1, 0}, .shapes = {ShapeDef::sphere(0.3f)}});
  world.step(kDt);
  // Nothing can land in one step: the sphere end starts centred at 2 - sin 30 = 1.5 with its
  // bottom at 1.2, and the ball's bottom is at 0.7.
  ASSERT_TRUE(world.contactsBegun().empty());

  std::vector<ContactEvent> firstBellTouch;
  int ballTouches = 0;
  for (int i = 0; i < 200; ++i) {
    world.step(kDt);
    for (const ContactEvent& e : world.contactsBegun()) {
      ASSERT_TRUE(e.a == floor || e.b == floor);
      if (e.a == bell || e.b == bell) firstBellTouch.push_back(e);
      if (e.a == ball || e.b == ball) ++ballTouches;
    }
  }
  EXPECT_EQ(ballTouches, 1);
  // The bell may rock and leave the floor again, so its number of touches stays open and only the
  // first is examined.
  ASSERT_GE(firstBellTouch.size(), 1u);
  EXPECT_EQ(seenFrom(firstBellTouch[0], bell).shape, 1) << "the sphere end touched first";
  EXPECT_EQ(seenFrom(firstBellTouch[0], floor).shape, 0);
}

TEST(PhysicsContacts, DestroyedBodysSlotReusedByAToucherIsReportedAgain) {
  PhysicsWorld world;
  test::makeFloor(world);
  BodyId box = world.createBody({.position = {0, 0.5f, 0}, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
  ASSERT_EQ(runCollecting(world, 0.5f).size(), 1u);
  world.destroyBody(box);
  BodyId again = world.createBody({.position = {0, 0.5f, 0}, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
  // The case depends on the new body getting the old slot. A touching pair remembered by slot
  // alone would then look like a contact that goes on, and no event would come.
  ASSERT_EQ(again.index1, box.index1);
  auto events = runCollecting(world, 0.5f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].a == again || events[0].b == again);
}

TEST(PhysicsContacts, BodiesThatCannotRespondNeverTouch) {
  PhysicsWorld world;
  test::makeFloor(world);
  // The paddle reaches down to 0.4 - 0.5 = -0.1, into the floor, and the other box overlaps it
  // from x = 0.5 to 1. Both pairs therefore overlap from the start, and the empty list is not just
  // a matter of distance.
  BodyId paddle = world.createBody({.position = {0, 0.4f, 0}, .kinematic = true, .shapes = {ShapeDef::box({1, 0.5f, 1})}});
  BodyId other = world.createBody({.position = {1.5f, 0.4f, 0}, .kinematic = true, .shapes = {ShapeDef::box({1, 0.5f, 1})}});
  auto events = runCollecting(world, 0.5f);
  EXPECT_TRUE(events.empty()) << "kinematic against static or kinematic";
  // A dynamic ball still touches the kinematic paddle.
  BodyId ball = world.createBody({.position = {-0.5f, 1.5f, 0}, .shapes = {ShapeDef::sphere(0.2f)}});
  // At x = -0.5 the ball is above the paddle alone, whose top is at 0.9, and it falls 0.4 m onto
  // it.
  events = runCollecting(world, 1.0f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].a == ball || events[0].b == ball);
  EXPECT_TRUE(events[0].a == paddle || events[0].b == paddle);
  EXPECT_TRUE(world.isValid(other));
}

// What holds a group of bodies up: a stack on the floor, the lower box once it is asleep, and a
// pair pressed together in the air, which holds nothing.
TEST(PhysicsContacts, AGroupRestsOnlyOnWhatHoldsStillOutsideIt) {
  PhysicsWorld world;
  BodyId floor = test::makeFloor(world);
  BodyId bottom = world.createBody({.position = {0, 0.25f, 0}, .shapes = {ShapeDef::box({0.25f, 0.25f, 0.25f})}});
  BodyId top = world.createBody({.position = {0, 0.75f, 0}, .shapes = {ShapeDef::box({0.25f, 0.25f, 0.25f})}});
  BodyId left = world.createBody(
      {.position = {5, 5, 0}, .useGravity = false, .shapes = {ShapeDef::box({0.25f, 0.25f, 0.25f})}});
  BodyId right = world.createBody(
      {.position = {5.5f, 5, 0}, .useGravity = false, .shapes = {ShapeDef::box({0.25f, 0.25f, 0.25f})}});
  struct Case {
    std::vector<BodyId> group;
    bool rests;
    const char* what;
  };
  auto check = [&](std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(world.restsOnSomethingElse(c.group), c.rests) << c.what;
  };
  world.setLinearVelocity(left, {0.5f, 0, 0});  // pressed into its neighbour
  test::run(world, 0.5f);
  check({{{top, bottom}, true, "the stack rests on the floor"},
         {{top}, false, "the bottom box, awake, holds nothing up yet"},
         {{top, bottom, floor}, false, "nothing else touches the stack and its floor"},
         {{left}, false, "an awake neighbour in the air holds nothing up"},
         {{left, right}, false, "nor does the pair"},
         {{}, false, "an empty group rests on nothing"}});
  ASSERT_FALSE(world.isSleeping(bottom));
  test::run(world, 3.0f);
  ASSERT_TRUE(world.isSleeping(bottom));
  check({{{top}, true, "asleep, the bottom box holds the top one"}});
}

}  // namespace
}  // namespace engine
