#include <gtest/gtest.h>

#include "engine/math/mat4.h"

using namespace engine;

TEST(MathConventions, EulerAppliesZThenXThenY) {
  Quat q = Quat::euler(90, 90, 0);
  // x 90 turns forward to down; y 90 then leaves down alone.
  EXPECT_EQ(q * Vec3::forward(), Vec3(0, -1, 0));
  Quat r = Quat::euler(0, 90, 90);
  // z 90 turns right to up; y 90 leaves up as it is; forward goes to right.
  EXPECT_EQ(r * Vec3::right(), Vec3(0, 1, 0));
  EXPECT_EQ(r * Vec3::forward(), Vec3(1, 0, 0));
}

TEST(MathConventions, EulerAnglesRoundTrip) {
  Vec3 cases[] = {{10, 20, 30}, {-30, -0.624f, -0.026f}, {80, 200, 359}, {0, 0, 0}, {45, 0, 0}};
  for (Vec3 c : cases) {
    Quat q = Quat::euler(c);
    Quat back = Quat::euler(q.eulerAngles());
    EXPECT_TRUE(q == back) << c.x << "," << c.y << "," << c.z;
    Vec3 e = q.eulerAngles();
    for (float v : {e.x, e.y, e.z}) {
      EXPECT_GE(v, 0);
      EXPECT_LT(v, 360);
    }
  }
}

TEST(MathConventions, LookRotationNormaliseAndEquality) {
  EXPECT_EQ(Quat::lookRotation({1, 0, 0}) * Vec3::forward(), Vec3(1, 0, 0));
  EXPECT_EQ(Quat::lookRotation({1, 0, 0}) * Vec3::up(), Vec3(0, 1, 0));
  EXPECT_TRUE(Vec3(0.00001f, 0, 0).normalized().exactlyEquals(Vec3::zero()));
  EXPECT_EQ(Vec3(0.00002f, 0, 0).normalized(), Vec3(1, 0, 0));
  EXPECT_TRUE(Vec3(1, 0, 0) == Vec3(1 + 9e-6f, 0, 0));
  EXPECT_FALSE(Vec3(1, 0, 0) == Vec3(1 + 2e-5f, 0, 0));
}

TEST(MathConventions, MatrixInverseAndProjection) {
  Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(10, 20, 30), {2, 2, 2});
  Vec3 p{0.5f, -1, 4};
  EXPECT_EQ(m.inverse().transformPoint(m.transformPoint(p)), p);
  Mat4 proj = Mat4::perspective(60, 9.0f / 16.0f, 0.3f, 100);
  Vec3 ndc = proj.multiplyPointProjective({0, 0, 10});
  EXPECT_NEAR(ndc.x, 0, 1e-5);
  EXPECT_GT(ndc.z, -1);
  EXPECT_LT(ndc.z, 1);
  EXPECT_NEAR(proj.multiplyPointProjective({0, 0, 0.3f}).z, -1, 1e-4);
}

#include "engine/scene/camera.h"

TEST(CameraTest, ScreenRaysAndScreenPointsAgree) {
  Engine e;
  SceneObject& o = e.createObject("Cam");
  o.setTag("MainCamera");
  Camera& cam = o.addComponent<Camera>();
  o.transform().setPosition({0, 2, -5});
  o.transform().setEulerAngles({10, 20, 0});
  EXPECT_EQ(Camera::main(e), &cam);
  Ray centre = cam.screenPointToRay({540, 960});
  EXPECT_EQ(centre.direction, o.transform().forward());
  for (Vec2 p : {Vec2{100, 200}, Vec2{1000, 1800}, Vec2{540, 10}}) {
    Ray r = cam.screenPointToRay(p);
    Vec3 back = cam.worldToScreenPoint(r.at(7));
    EXPECT_NEAR(back.x, p.x, 0.05f);
    EXPECT_NEAR(back.y, p.y, 0.05f);
    EXPECT_GT(back.z, 0);
  }
  // Above the centre of the screen is above in the world.
  EXPECT_GT(cam.screenPointToRay({540, 1900}).direction.y, centre.direction.y);
}

// The searches stop at the first object they want, in the order of a walk over every object:
// depth-first through the loaded scenes, the persistent scene last.
TEST(WorldSearch, FindsTheFirstInWalkOrderAndNothingLater) {
  Engine e;
  SceneObject& kept = e.createObject("Kept");
  e.dontDestroyOnLoad(kept);
  SceneObject& a = e.createObject("A");
  SceneObject& hidden = e.createObject("Same", &a.transform());
  hidden.setActive(false);
  SceneObject& deep = e.createObject("Same", &e.createObject("Under", &a.transform()).transform());
  SceneObject& later = e.createObject("Same");
  SceneObject& inKept = e.createObject("Same", &kept.transform());
  (void)later;
  (void)inKept;
  EXPECT_EQ(e.find("Same"), &deep) << "depth-first, inactive objects passed over";
  std::vector<std::string> visited;
  SceneObject* first = e.firstObject([&](SceneObject& o) {
    visited.push_back(o.name());
    return o.name() == "Same";
  });
  EXPECT_EQ(first, &hidden);
  EXPECT_EQ(visited, (std::vector<std::string>{"A", "Same"}));

  // A main camera: the first tagged object whose first camera is on; one in the persistent
  // scene only when no loaded scene has one.
  auto camera = [&](SceneObject& o, bool on) -> Camera& {
    o.setTag("MainCamera");
    Camera& c = o.addComponent<Camera>();
    c.setEnabled(on);
    return c;
  };
  Camera& persistentCam = camera(inKept, true);
  EXPECT_EQ(Camera::main(e), &persistentCam);
  Camera& off = camera(deep, false);
  deep.addComponent<Camera>();  // a second camera on it does not count
  EXPECT_EQ(Camera::main(e), &persistentCam);
  off.setEnabled(true);
  EXPECT_EQ(Camera::main(e), &off);
  Camera& laterCam = camera(later, true);
  EXPECT_EQ(Camera::main(e), &off);
  deep.setActive(false);
  EXPECT_EQ(Camera::main(e), &laterCam);
}
