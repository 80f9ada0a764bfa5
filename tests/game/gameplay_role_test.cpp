/*
 * Builds Role objects from the role prefab and checks how turning, ragdoll switching and
 * collisions change their animators, bodies, log lines and the shared collision data. Turns travel
 * through the event manager, while collisions are made by hand: a test sets the speed of a
 * striking part, then passes its relay a contact built from the part that was struck. Sequence
 * numbers tie this together, since relays carry their role's number and the map of recorded pairs
 * is keyed by it. The main camera must exist before a knock, because its forward direction sets
 * the push.
 */
#include <gtest/gtest.h>

#include "gameplay_support.h"

using namespace game;
using engine::LogLevel;
using engine::Vec3;
using game::testing::GameHarness;

namespace {

struct RoleTest : ::testing::Test {
  GameHarness h;
  std::vector<ValueArray> collides;

  void SetUp() override {
    auto& cam = h.e().createObject("MainCamera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    EventManager_ZAP::Instance().On(EventName::ROLE_COLLIDE,
                                    Handler(this, "collide", [this](const ValueArray& a) { collides.push_back(a); }));
  }
  // The name matters beyond the log: ROLE_TURN is addressed by it, so two roles sharing a name
  // would both answer.
  Role& makeRole(const std::string& name, Vec3 at) {
    auto& o = h.e().loadPrefab(std::filesystem::path(KA_CONTENT_DIR) / "prefabs/role.json");
    o.setName(name);
    o.transform().setPosition(at);
    return *o.getComponent<Role>();
  }
  // The path starts below the role's own object, as in "Hips/Spine". The results are dereferenced
  // unchecked, so it must name a part that has a body.
  engine::Rigidbody& part(Role& r, const std::string& path) {
    return *r.transform().find(path)->object().getComponent<engine::Rigidbody>();
  }
  RagdollCollisionForward& relay(Role& r, const std::string& path) {
    return *r.transform().find(path)->object().getComponent<RagdollCollisionForward>();
  }
  // Describes the part that is struck; the striker is whichever relay receives the contact. No
  // speed is filled in here, so tests set it on the striker's own body.
  engine::Collision contactWith(Role& r, const std::string& path) {
    engine::SceneObject& o = r.transform().find(path)->object();
    engine::Collision c;
    c.collider = o.getComponent<engine::Collider>();
    c.rigidbody = o.getComponent<engine::Rigidbody>();
    c.otherObject = &o;
    return c;
  }
  void turn(const std::string& name, Vec3 at) {
    EventManager_ZAP::Instance().Emit(EventName::ROLE_TURN, ValueArray{name, at});
  }
};

TEST_F(RoleTest, ACloneTurningStopsItsOwnReturnToIdleAndNotTheOriginals) {
  Role& a = makeRole("A", {0, 0, 5});
  h.frames(1);
  turn("A", {3, 0, 5});  // A turns and will return to idle in 0.1 s
  // No frame has run since A's turn, so the clone is taken while A's return to idle is still
  // pending.
  engine::SceneObject& copyObject = h.e().instantiate(a.object());
  copyObject.setName("A2");
  Role& copy = *copyObject.getComponent<Role>();
  EXPECT_NE(copy.sequence(), a.sequence()) << "the clone takes its own number";
  EXPECT_NE(copy.anim.get(), a.anim.get()) << "and its own animator";
  // If this turn cancelled A's pending return instead of the clone's own, A would keep blendSwitch
  // on and the first check below would fail.
  turn("A2", {3, 0, 5});
  h.seconds(0.2);
  EXPECT_FALSE(a.anim->getBool("blendSwitch")) << "the original returned to idle";
  EXPECT_FALSE(copy.anim->getBool("blendSwitch"));
}

TEST_F(RoleTest, RolesTakeSequenceNumbersInTurnAndTheirRelaysShareThem) {
  Role& a = makeRole("A", {-3, 0, 5});
  Role& b = makeRole("B", {0, 0, 5});
  Role& c = makeRole("C", {3, 0, 5});
  int i = 0;
  for (Role* r : {&a, &b, &c}) {
    EXPECT_EQ(r->sequence(), i);
    ASSERT_EQ(r->ragdollRigidbodies.size(), 11u);
    for (auto& body : r->ragdollRigidbodies) {
      auto* relay = body->object().getComponent<RagdollCollisionForward>();
      ASSERT_NE(relay, nullptr) << body->object().path();
      EXPECT_EQ(relay->colliderSeq, i);
      EXPECT_EQ(relay->role.get(), r);
      EXPECT_TRUE(relay->enableListener);
      EXPECT_TRUE(body->isKinematic());
      EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous);
    }
    ++i;
  }
  // The shared counter holds the next free number: after 0, 1 and 2 have been taken it stands at
  // 3.
  EXPECT_EQ(DataManager_ZAP::Instance().colliderSeq, 3);
  EXPECT_EQ(a.mainRigidbody->object().name(), "Hips");
}

TEST_F(RoleTest, ThePoseIsSetOnEveryActivation) {
  Role& r = makeRole("A", {0, 0, 5});
  EXPECT_EQ(r.anim->getInteger("arg"), 0);
  r.currentAnimation = AniArgumentEnum::Wobble;
  // 999 is not the number of the chosen pose, so reading 4 afterwards proves that activation wrote
  // the animator again.
  r.anim->setInteger("arg", 999);
  r.object().setActive(false);
  r.object().setActive(true);
  EXPECT_EQ(r.anim->getInteger("arg"), 4);
}

TEST_F(RoleTest, RagdollSwitchesBothWays) {
  Role& r = makeRole("A", {0, 0, 5});
  r.EnableRagdoll(true);
  EXPECT_FALSE(r.anim->enabled());
  for (auto& body : r.ragdollRigidbodies) {
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FLOAT_EQ(body->mass(), 0.3f);
    // Read before any frame runs, so gravity has not yet had a step in which to change the zero
    // velocity.
    EXPECT_EQ(body->velocity(), Vec3::zero());
  }
  h.frames(5);
  r.EnableRagdoll(false);
  EXPECT_TRUE(r.anim->enabled());
  for (auto& body : r.ragdollRigidbodies) {
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(body->mass(), 0.3f);
  }
}

TEST_F(RoleTest, TurnsTowardsTheFallenRoleThenBackToIdle) {
  Role& r = makeRole("A", {0, 0, 5});
  // The expected blend values are the unit direction from the role at (0, 0, 5): a target at (0,
  // 4, 5) is (0, 4, 0) away and gives 0 and 1. A target at the role's own place gives 0 and 0, yet
  // the switch still goes on.
  struct Case {
    Vec3 at;
    float h, v;
  } cases[] = {{{2, 0, 5}, 1, 0}, {{0, 4, 5}, 0, 1}, {{0, 0, 5}, 0, 0}, {{-2, 0, 5}, -1, 0}};
  for (auto c : cases) {
    turn("A", c.at);
    EXPECT_TRUE(r.anim->getBool("blendSwitch"));
    EXPECT_FLOAT_EQ(r.anim->getFloat("horizontal"), c.h);
    EXPECT_FLOAT_EQ(r.anim->getFloat("vertical"), c.v);
    h.seconds(0.1, 0.01);
    EXPECT_FALSE(r.anim->getBool("blendSwitch"));
  }
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "A 转向:"));
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "世界方向: (1.00, 0.00, 0.00)"));
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "水平(X): 1, 垂直(Y): 0"));

  // A second turn 0.05 s later keeps the switch on until 0.1 s after it.
  turn("A", {2, 0, 5});
  h.seconds(0.05, 0.01);
  turn("A", {2, 0, 5});
  // This is 0.13 s after the first turn and 0.08 s after the second. The first return was due at
  // 0.10 s, so the switch is on only if the second turn cancelled it.
  h.seconds(0.08, 0.01);
  EXPECT_TRUE(r.anim->getBool("blendSwitch"));
  h.seconds(0.03, 0.01);
  EXPECT_FALSE(r.anim->getBool("blendSwitch"));
}

TEST_F(RoleTest, TurnsForOthersOrWhileDownOrMalformedChangeNothing) {
  Role& r = makeRole("A", {0, 0, 5});
  turn("B", {2, 0, 5});
  // One list lacks the position and the next has a string in its place; both must be dropped
  // without a change.
  EventManager_ZAP::Instance().Emit(EventName::ROLE_TURN, ValueArray{std::string("A")});
  EventManager_ZAP::Instance().Emit(EventName::ROLE_TURN, ValueArray{std::string("A"), std::string("x")});
  EXPECT_FALSE(r.anim->getBool("blendSwitch"));
  r.EnableRagdoll(true);
  turn("A", {2, 0, 5});
  EXPECT_FALSE(r.anim->getBool("blendSwitch"));
  EXPECT_FALSE(h.log.contains(LogLevel::Info, "A 转向:"));
}

TEST_F(RoleTest, AFastPartKnocksAnotherRoleDownOncePerPair) {
  Role& a = makeRole("A", {-3, 0, 5});
  Role& b = makeRole("B", {3, 0, 5});
  a.EnableRagdoll(true);
  part(a, "Hips/Spine/Chest/UpperArm_R/LowerArm_R").setVelocity({9.9f, 0, 0});
  relay(a, "Hips/Spine/Chest/UpperArm_R/LowerArm_R").onCollisionEnter(contactWith(b, "Hips/Spine"));
  EXPECT_TRUE(b.anim->enabled()) << "below 10 units per second nothing happens";
  EXPECT_TRUE(collides.empty());

  part(a, "Hips/Spine/Chest/UpperArm_R/LowerArm_R").setVelocity({12, 0, 0});
  // The slow contact must not have recorded the pair, or this faster one would be ignored.
  relay(a, "Hips/Spine/Chest/UpperArm_R/LowerArm_R").onCollisionEnter(contactWith(b, "Hips/Spine"));
  EXPECT_FALSE(b.anim->enabled());
  // The push acts as an impulse: 20 along z on a mass of 0.3 gives a speed of about 66.7.
  EXPECT_EQ(part(b, "Hips/Spine").velocity(), Vec3(0, 0, 20) / 0.3f) << "camera forward times 20";
  ASSERT_EQ(collides.size(), 1u);
  EXPECT_EQ(collides[0], (ValueArray{std::string("A"), std::string("B")}));
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "发生碰撞1自己是0"));
  EXPECT_EQ(DataManager_ZAP::Instance().filteredColliderSeqsMap, (std::map<int, std::vector<int>>{{0, {1}}}));

  // The same pair again, either way round, and parts of one role: nothing more.
  relay(a, "Hips/Spine/Chest/Head").onCollisionEnter(contactWith(b, "Hips"));
  part(b, "Hips").setVelocity({0, 0, 15});
  relay(b, "Hips").onCollisionEnter(contactWith(a, "Hips/Spine"));
  part(a, "Hips").setVelocity({15, 0, 0});
  relay(a, "Hips").onCollisionEnter(contactWith(a, "Hips/Spine"));
  EXPECT_EQ(collides.size(), 1u);

  // The pairs go with their roles (the data outlives scene loads; a long play would pile them up).
  Role& c = makeRole("C", {0, 0, 9});
  c.EnableRagdoll(true);
  part(c, "Hips").setVelocity({0, 0, 15});
  relay(c, "Hips").onCollisionEnter(contactWith(a, "Hips/Spine"));
  // C has number 2 and struck A, number 0, yet the pair is filed under 0: the lower number is the
  // key, whichever role struck.
  EXPECT_EQ(DataManager_ZAP::Instance().filteredColliderSeqsMap, (std::map<int, std::vector<int>>{{0, {1, 2}}}));
  h.e().destroy(&b.object());
  // A frame of zero length carries out the destruction without moving the bodies on.
  h.e().frame(0);
  EXPECT_EQ(DataManager_ZAP::Instance().filteredColliderSeqsMap, (std::map<int, std::vector<int>>{{0, {2}}}));
  h.e().destroy(&a.object());
  h.e().destroy(&c.object());
  h.e().frame(0);
  EXPECT_TRUE(DataManager_ZAP::Instance().filteredColliderSeqsMap.empty());
}

TEST_F(RoleTest, APunchedRoleFliesAndStaysInOnePiece) {
  Role& r = makeRole("A", {0, 0, 5});
  auto& floor = h.e().createObject("Floor");
  floor.transform().setPosition({0, -0.05f, 5});
  // The box is 0.1 high and centred at -0.05, which puts its top at y = 0.
  floor.addComponent<engine::BoxCollider>().size = {40, 0.1f, 40};
  r.EnableRagdoll(true);
  part(r, "Hips/Spine").addForce({0, 15, 15}, engine::ForceMode::Impulse);
  r.ApplyForce({0, 9, 9});
  // Held by its joints, every part keeps its place relative to its parent bone.
  std::vector<std::pair<engine::Transform*, Vec3>> rest;
  // The hips are left out because they carry the whole rig, so their local position changes as the
  // role flies.
  for (auto& body : r.ragdollRigidbodies)
    if (&body->object() != &r.mainRigidbody->object()) rest.emplace_back(&body->transform(), body->transform().localPosition());
  // The first steps after so hard a knock stretch the joints a little; they never let go and
  // the rig has pulled itself together once it lies still.
  auto gap = [&] {
    float worst = 0;
    for (auto& [t, p] : rest) worst = std::max(worst, engine::distance(t->localPosition(), p));
    return worst;
  };
  float worstInFlight = 0;
  for (int f = 0; f < 240; ++f) {
    h.frames(1);
    worstInFlight = std::max(worstInFlight, gap());
  }
  EXPECT_LT(worstInFlight, 0.4f) << "a joint came apart";
  EXPECT_LT(gap(), 0.05f);
  EXPECT_GT(r.mainRigidbody->transform().position().z, 6.0f) << "knocked away from the camera";
}

}  // namespace
