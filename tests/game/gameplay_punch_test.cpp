#include <gtest/gtest.h>

#include <algorithm>

#include "app/autoplay_aim.h"
#include "engine/animation/particle_effect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/camera_shake.h"
#include "gameplay_support.h"

using namespace game;
using engine::LogLevel;
using engine::TouchPhase;
using engine::Vec3;
using game::testing::GameplayScene;

namespace {

struct PunchTest : ::testing::Test, GameplayScene {
  engine::Transform& fist() { return t("/MainCamera/punch/fist"); }
  engine::Transform& stick() { return t("/MainCamera/punch/stick"); }
  Vec3 spineOf(const std::string& role) {
    return t(role + "/Hips/Spine").position() + Vec3{0, 0.17f, 0};
  }
  // Effect instances showing (the pools hold more, made ahead and hidden).
  int instancesNamed(const std::string& prefix) {
    int n = 0;
    for (auto* root : h.e().activeScene().roots)
      if (root->name().starts_with(prefix) && root->activeSelf()) ++n;
    if (prefix == "HitObjectEffect")
      for (int i = 0; i < t("/EffectsRoot").childCount(); ++i) n += t("/EffectsRoot").child(i)->object().activeSelf();
    return n;
  }
};

TEST_F(PunchTest, TheFistShootsToTheHitPointAndSnapsBack) {
  start(1);
  choose();
  GameManager_ZAP& m = gm();
  float initLength = m.initLength;
  engine::Vec2 at = screenOf(spineOf("/LevelRoot/Level_1/Bob_1"));
  auto expected = engine::Physics::raycast(h.e(), engine::Camera::main(h.e())->screenPointToRay(at), 15, 1);
  ASSERT_TRUE(expected);
  EXPECT_EQ(expected->collider->object().name(), "Spine");
  tap(at);
  h.find<CameraShake>().StopShake();  // the assembly rides on the camera
  // The glove sits on the hit point, the stick points at it and its spring reaches the glove.
  EXPECT_LT(engine::distance(fist().position(), expected->point), 1e-3f);
  EXPECT_LT(engine::angleBetween(stick().forward(), expected->point - stick().position()), 0.05f);
  EXPECT_NEAR(stick().localScale().z, engine::distance(fist().position(), stick().position()) / initLength, 1e-4);
  EXPECT_EQ(stick().localScale().x, 0.5f);
  EXPECT_NEAR(fist().localEulerAngles().z, 90, 1e-3);
  EXPECT_TRUE(m.isInvoking("fistReturnBack"));
  h.seconds(0.2);
  EXPECT_EQ(stick().localScale(), Vec3(0.5f, 0.5f, 1));
  EXPECT_NEAR(engine::distance(fist().position(), stick().position()), initLength, 1e-5);
  EXPECT_EQ(fist().localScale(), Vec3(0.2f, 0.2f, 0.2f));
}

// What the player sees in the frame of the hit, camera shake and all: on the first punch of every
// level the glove's middle is on the hit point and the spring's far end is in the glove.
TEST(PunchOnEveryLevel, TheGloveLandsOnTheHitPointAndTheSpringJoinsIt) {
  int levels = 0;
  for (int n = 1; levels == 0 || n <= levels; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    GameplayScene g;
    g.start(n);
    g.choose();
    GameManager_ZAP& m = g.gm();
    levels = m.levelRoot->childCount();
    auto at = app::nextPunchTarget(g.h.e(), m);
    ASSERT_TRUE(at) << "nothing to punch";
    auto hit = engine::Physics::raycast(g.h.e(), engine::Camera::main(g.h.e())->screenPointToRay(*at), m.maxHitRange,
                                        static_cast<uint32_t>(m.clickableLayer));
    ASSERT_TRUE(hit);
    g.tap(*at);
    engine::Transform& fist = g.t("/MainCamera/punch/fist");
    engine::Transform& stick = g.t("/MainCamera/punch/stick");
    // The glove's ball is centred on its object (the thumb and the cuff stand off it).
    EXPECT_LT(engine::distance(fist.position(), hit->point), 0.05f);
    Vec3 springEnd = stick.position() + stick.forward() * (m.initLength * stick.localScale().z);
    EXPECT_LT(engine::distance(springEnd, fist.position()), 0.05f);
  }
}
TEST_F(PunchTest, ANewTouchCancelsThePendingReturnAndReturnsAtOnce) {
  start(2);
  choose();
  tapWorld(spineOf("/LevelRoot/Level_2/Bob_2"));
  float initLength = gm().initLength;
  h.seconds(0.05);
  // The second touch begins 0.1 s after the punch, far from anything.
  touch(TouchPhase::Began, {540, 1900});
  EXPECT_FALSE(gm().isInvoking("fistReturnBack"));
  EXPECT_EQ(stick().localScale(), Vec3(0.5f, 0.5f, 1));
  EXPECT_NEAR(engine::distance(fist().position(), stick().position()), initLength, 1e-5);
  // Moved by hand: a stale return firing later would put it back.
  fist().setLocalScale({1, 1, 1});
  h.seconds(0.3);
  EXPECT_EQ(fist().localScale(), Vec3(1, 1, 1)) << "the cancelled return fired";
}

TEST_F(PunchTest, ARoleHitKnocksThePartAndTheMainBodyAndShakesTheCamera) {
  start(1);
  choose();
  std::vector<ValueArray> shakes;
  EventManager_ZAP::Instance().On(EventName::CAMERA_SHAKE,
                                  Handler(this, "shake", [&](const ValueArray& a) { shakes.push_back(a); }));
  auto& bob = h.at("/LevelRoot/Level_1/Bob_1");
  Vec3 cameraAtRest = t("/MainCamera").position();
  engine::Vec2 at = screenOf(spineOf("/LevelRoot/Level_1/Bob_1"));
  Vec3 hitPoint = engine::Physics::raycast(h.e(), engine::Camera::main(h.e())->screenPointToRay(at), 15, 1)->point;
  tap(at);
  Role& role = *bob.getComponent<Role>();
  EXPECT_FALSE(role.anim->enabled());
  // The frame's physics ran before the punch: the velocities are the impulses over the mass.
  auto* spine = h.at("/LevelRoot/Level_1/Bob_1/Hips/Spine").getComponent<engine::Rigidbody>();
  auto* hips = h.at("/LevelRoot/Level_1/Bob_1/Hips").getComponent<engine::Rigidbody>();
  EXPECT_FALSE(spine->isKinematic());
  EXPECT_EQ(spine->velocity(), Vec3(0, 15, 15) / 0.3f);
  EXPECT_EQ(hips->velocity(), Vec3(0, 9, 9) / 0.3f);
  EXPECT_EQ(role.mainRigidbody.get(), hips);
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_EQ(std::get<Vec3>(shakes[0][0]), cameraAtRest);
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "施加击退力: (0.00, 15.00, 15.00)"));
  auto s = sounds();
  auto hit = std::find(s.begin(), s.end(), "hitRole");
  ASSERT_NE(hit, s.end());
  ASSERT_NE(hit + 1, s.end());
  EXPECT_EQ(*(hit + 1), "fly");
  EXPECT_TRUE(DataManager_ZAP::Instance().curLevelRoles.empty());
  EXPECT_EQ(instancesNamed("HitRoleEffect"), 1);
  auto& roots = h.e().activeScene().roots;
  auto fx = std::find_if(roots.begin(), roots.end(),
                         [](auto* o) { return o->name().starts_with("HitRoleEffect") && o->activeSelf(); });
  ASSERT_NE(fx, roots.end());
  EXPECT_EQ((*fx)->transform().position(), hitPoint) << "at the hit point";
}

TEST_F(PunchTest, EffectsArePooledFirstInFirstOut) {
  start(1);
  choose();
  GameManager_ZAP& m = gm();
  float duration = m.hitRoleEffects->getComponent<engine::ParticleEffect>()->duration;
  // Made on the way into the level, hidden, so that a hit in play instantiates nothing.
  std::size_t ahead = m.hitRoleEffectPool.size();
  ASSERT_GE(ahead, 2u);
  EXPECT_EQ(instancesNamed("HitRoleEffect"), 0);
  engine::SceneObject* first = m.hitRoleEffectPool.front().get();
  m.ShowHitRoleEffect({0, 1, 5});
  h.seconds(0.1);
  engine::SceneObject* second = m.hitRoleEffectPool.front().get();
  m.ShowHitRoleEffect({1, 1, 5});
  EXPECT_NE(first, second) << "two effects visible at once are two instances";
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(instancesNamed("HitRoleEffect"), 2);
  h.seconds(duration + 0.1);
  EXPECT_FALSE(first->activeSelf());
  ASSERT_EQ(m.hitRoleEffectPool.size(), ahead);
  // The unused ones come out first, then the one that went back first.
  for (std::size_t i = 0; i + 2 < ahead; ++i) m.ShowHitRoleEffect({0, 0, 0});
  m.ShowHitRoleEffect({2, 1, 5});
  EXPECT_TRUE(first->activeSelf()) << "the one that went back first comes out first";
  EXPECT_EQ(first->transform().position(), Vec3(2, 1, 5));
  EXPECT_EQ(m.hitRoleEffectPool.size(), 1u);

  // Object effects go under the effects root.
  engine::SceneObject* objectFx = m.hitObjectEffectPool.front().get();
  m.ShowHitObjectEffect({0, 0, 4});
  EXPECT_EQ(instancesNamed("HitObjectEffect"), 1);
  EXPECT_EQ(objectFx->transform().parent(), &t("/EffectsRoot"));
  EXPECT_EQ(objectFx->transform().position(), Vec3(0, 0, 4));
}

TEST_F(PunchTest, AnItemFragmentIsFlungAlongTheCameraAndUpwards) {
  start(1);
  choose();
  // With no rotation the camera looks along +z, so the expected push is 30 on z and 15 on y; over
  // 2 kg that is 15 and 7.5 m/s.
  t("/MainCamera").setRotation(engine::Quat::identity());
  auto& piece = h.e().createObject("Piece");
  piece.setTag("ItemFragment");
  auto& body = piece.addComponent<engine::Rigidbody>();
  body.setMass(2);
  piece.addComponent<engine::BoxCollider>();
  // No frame runs before the punch, so the physics body is created by hand; otherwise the impulse
  // could have nothing to act on.
  body.ensureBody();
  gm().HandleClick(piece, {0, 0, 0});
  EXPECT_EQ(body.velocity(), Vec3(0, 15, 30) / 2.0f);
  auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "hitGround"), s.end());
}

TEST_F(PunchTest, AMissReachesFullLengthWithNoEffect) {
  start(1);
  choose();
  h.log.clear();
  // Straight up into the sky.
  tap({540, 1919});
  // With nothing hit, the fist goes out to 15, the same length as the ray cast used for hits.
  EXPECT_NEAR(engine::distance(fist().position(), stick().position()), 15, 1e-3);
  auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "hitGround"), s.end());
  EXPECT_EQ(instancesNamed("HitObjectEffect"), 0);
  EXPECT_EQ(instancesNamed("HitRoleEffect"), 0);
  EXPECT_FALSE(h.log.contains(LogLevel::Info, "施加击退力: (0.00, 15.00, 15.00)"));
  EXPECT_FALSE(h.at("/Canvas/AimIcon").activeSelf());
  // Level 1 has a single role, and it is still standing.
  EXPECT_EQ(DataManager_ZAP::Instance().curLevelRoles.size(), 1u);
}

TEST_F(PunchTest, AimingTurnsThePunchAndTouchesOutsidePlayDoNothing) {
  start(1);
  // On the level page: nothing moves, nothing is logged.
  engine::Quat before = t("/MainCamera/punch").rotation();
  touch(TouchPhase::Began, {300, 900});
  touch(TouchPhase::Moved, {320, 900});
  EXPECT_TRUE(t("/MainCamera/punch").rotation() == before);
  EXPECT_FALSE(h.at("/Canvas/AimIcon").activeSelf());
  for (auto& line : h.log.lines) EXPECT_FALSE(line.text.starts_with("点击UI坐标：")) << line.text;

  choose();
  touch(TouchPhase::Began, {300, 900});
  touch(TouchPhase::Moved, {320, 900});
  EXPECT_TRUE(h.at("/Canvas/AimIcon").activeSelf());
  // The marker sits under the finger, in the canvas's own rectangle.
  auto& canvas = h.find<engine::ui::Canvas>();
  // An output parameter: the call below fills it, and ASSERT_TRUE stops the test if the point
  // could not be converted.
  engine::Vec2 local;
  ASSERT_TRUE(engine::ui::screenPointToLocalPointInRectangle(*canvas.rectTransform(), {320, 900}, canvas.camera(), local));
  EXPECT_EQ(t("/Canvas/AimIcon").localPosition(), Vec3(local.x, local.y, 0));
  engine::Ray ray = engine::Camera::main(h.e())->screenPointToRay({320, 900});
  // The aim point lies 5 along the finger's ray and is then raised by 1, so the punch does not
  // point straight along the ray. The direction is taken from the punch's own position, not from
  // the camera's.
  Vec3 aim = ray.origin + ray.direction * 5 + Vec3{0, 1, 0};
  Vec3 look = (aim - t("/MainCamera/punch").position()).normalized();
  EXPECT_EQ(t("/MainCamera/punch").forward(), look);
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "点击UI坐标：(320.00, 900.00)"));
}

// Touches that the interface takes are not punches, for their whole life.
struct TouchOverUiTest : PunchTest {
  engine::Vec2 centreOf(const std::string& path) {
    auto* rt = h.at(path).getComponent<engine::ui::RectTransform>();
    std::array<Vec3, 4> c = rt->worldCorners();
    // Corners 0 and 2 are opposite each other, so their mean is the centre; the canvas's own
    // camera turns it into a screen point.
    Vec3 screen = rt->canvas()->camera().worldToScreenPoint((c[0] + c[2]) * 0.5f);
    return {screen.x, screen.y};
  }
  bool aimShown() { return h.at("/Canvas/AimIcon").activeSelf(); }
  // Both conditions are needed: a punch stretches the stick and leaves a return pending, and
  // either one alone gives it away.
  bool fistAtRest() { return stick().localScale() == Vec3(0.5f, 0.5f, 1) && !gm().isInvoking("fistReturnBack"); }
  bool played(const std::string& clip) {
    auto s = sounds();
    return std::find(s.begin(), s.end(), clip) != s.end();
  }
};

TEST_F(TouchOverUiTest, ATapOnTheOpenSettingsPanelDownsNothingBehindIt) {
  start(1);
  choose();
  touch(TouchPhase::Began, centreOf("/Canvas/GamePage/BtnHome"));
  touch(TouchPhase::Ended, centreOf("/Canvas/GamePage/BtnHome"));
  ASSERT_TRUE(h.at("/Canvas/SettingPanel").activeInHierarchy());
  ASSERT_TRUE(gm().isStartGame) << "the level plays on behind the panel";
  // Right over the role, on a part of the panel with no button.
  auto* ui = h.e().system<engine::ui::UiSystem>();
  engine::Vec2 at;
  // The panel's buttons may cover some parts of the role, so parts are tried until one lies clear
  // of them. The loop can also run out without finding one, which the assertions below catch.
  for (const char* part : {"Hips/Spine/Chest/Head", "Hips/Spine/Chest", "Hips/Spine", "Hips", "Hips/UpperLeg_L"}) {
    at = screenOf(t("/LevelRoot/Level_1/Bob_1/" + std::string(part)).position());
    if (!ui->buttonAt(at)) break;
  }
  ASSERT_NE(ui->touchTargetAt(at), nullptr);
  ASSERT_EQ(ui->buttonAt(at), nullptr);
  // Without this check the test could pass simply because the point misses the role.
  auto hit = engine::Physics::raycast(h.e(), engine::Camera::main(h.e())->screenPointToRay(at), 15, 1);
  ASSERT_TRUE(hit && hit->collider->object().getComponentInParent<Role>()) << "the point is over the role";
  h.log.clear();
  // Began, Moved and Ended are each sent over the panel, since any of them could aim or fire if it
  // were judged by itself.
  touch(TouchPhase::Began, at);
  touch(TouchPhase::Moved, at + engine::Vec2{5, 0});
  EXPECT_FALSE(aimShown());
  touch(TouchPhase::Ended, at + engine::Vec2{5, 0});
  EXPECT_EQ(DataManager_ZAP::Instance().curLevelRoles.size(), 1u);
  EXPECT_TRUE(h.at("/LevelRoot/Level_1/Bob_1").getComponent<Role>()->anim->enabled()) << "the role went limp";
  EXPECT_TRUE(fistAtRest());
  EXPECT_FALSE(played("hitRole"));
  for (auto& line : h.log.lines) EXPECT_FALSE(line.text.starts_with("点击UI坐标：")) << line.text;

  // Closed again, the same tap is a punch.
  EventManager_ZAP::Instance().Emit(EventName::CLOSE_SETTING_PANEL, emptyArgs());
  // The control for the checks above: the same point downs the role once the panel is closed, so
  // it was the panel that held the punch back.
  tap(at);
  EXPECT_TRUE(DataManager_ZAP::Instance().curLevelRoles.empty());
}

TEST_F(TouchOverUiTest, AHomeButtonPressThrowsNoFistAndPlaysNoMissSound) {
  start(1);
  choose();
  engine::Vec2 home = centreOf("/Canvas/GamePage/BtnHome");
  touch(TouchPhase::Began, home);
  EXPECT_FALSE(aimShown());
  // Dragged off the button into the level and let go there: still the interface's touch.
  touch(TouchPhase::Moved, screenOf(spineOf("/LevelRoot/Level_1/Bob_1")));
  EXPECT_FALSE(aimShown());
  touch(TouchPhase::Ended, screenOf(spineOf("/LevelRoot/Level_1/Bob_1")));
  // Where the finger is lifted does not matter; the touch belongs to whatever it began on.
  EXPECT_TRUE(fistAtRest());
  EXPECT_FALSE(played("hitGround"));
  EXPECT_EQ(DataManager_ZAP::Instance().curLevelRoles.size(), 1u);

  // A touch that begins over the level and ends over the button is a punch as ever.
  touch(TouchPhase::Began, {540, 1700});
  EXPECT_TRUE(aimShown());
  touch(TouchPhase::Ended, home);
  EXPECT_FALSE(fistAtRest());
  EXPECT_TRUE(played("hitGround"));
  EXPECT_FALSE(h.at("/Canvas/SettingPanel").activeInHierarchy()) << "the button was not pressed";
}

TEST_F(TouchOverUiTest, GoingBackToTheLevelPageHidesTheMarker) {
  start(1);
  choose();
  touch(TouchPhase::Began, {540, 1700});
  // The touch is never ended, so the marker is still showing when the event arrives, and leaving
  // play has to hide it.
  touch(TouchPhase::Stationary, {540, 1700});
  ASSERT_TRUE(aimShown());
  EventManager_ZAP::Instance().Emit(EventName::BACK_TO_LEVELPAGE, emptyArgs());
  h.frames(1);
  EXPECT_TRUE(h.at("/Canvas/LevelPage").activeInHierarchy());
  EXPECT_FALSE(aimShown());
}

}  // namespace
