// The glove waits below the picture on every phone's shape: a taller screen shows more of the
// scene below a 9:16 frame, and a glove left where the 9:16 frame hides it shows there as a red
// blob cut by the bottom edge. The punch still comes from the bottom and lands on what it hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/autoplay_aim.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/screen_orientation.h"
#include "game/ui/result_panel.h"
#include "gameplay_support.h"

using namespace game;
using engine::Vec3;
using game::testing::GameplayScene;

namespace {

struct ScreenRange {
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = -minX, maxY = -minX;
};

// Where the glove's mesh falls on the screen, in pixels from the bottom-left corner.
ScreenRange gloveOnScreen(engine::Engine& e, engine::Transform& fist) {
  auto* mr = fist.object().getComponent<engine::MeshRenderer>();
  EXPECT_TRUE(mr && mr->mesh) << "the glove has no mesh";
  ScreenRange r;
  if (!mr || !mr->mesh) return r;
  engine::Mat4 world = mr->worldMatrix();
  engine::Camera* cam = engine::Camera::main(e);
  for (Vec3 v : mr->mesh->data.positions) {
    Vec3 s = cam->worldToScreenPoint(world.transformPoint(v));
    EXPECT_GT(s.z, cam->nearClipPlane) << "the glove reaches behind the near plane";
    r.minX = std::min(r.minX, s.x), r.maxX = std::max(r.maxX, s.x);
    r.minY = std::min(r.minY, s.y), r.maxY = std::max(r.maxY, s.y);
  }
  return r;
}

struct Shape {
  const char* name;
  int width, height;
};

TEST(GloveOutOfFrame, AtRestTheGloveIsBelowThePictureOnEveryShapeAndThePunchStillLands) {
  const Shape shapes[] = {{"3:4", 1440, 1920}, {"9:16", 1080, 1920}, {"9:18", 1080, 2160},
                          {"9:19.5", 1080, 2340}, {"9:21", 1080, 2520}, {"9:21 desktop", 412, 960}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    GameplayScene g;
    engine::Engine& e = g.h.e();
    e.input().screenWidth = s.width;
    e.input().screenHeight = s.height;
    e.statics<engine::ScreenSettings>().portrait = engine::PortraitAspects::phones();
    g.start(1);
    engine::Transform& fist = g.t("/MainCamera/punch/fist");
    engine::Transform& stick = g.t("/MainCamera/punch/stick");
    auto belowThePicture = [&](const char* when) {
      ScreenRange r = gloveOnScreen(e, fist);
      EXPECT_LT(r.maxY, 0) << when << ": the glove's top shows " << r.maxY << " px above the bottom edge";
    };
    g.h.frames(2);
    belowThePicture("on the level page");
    g.choose();
    belowThePicture("in play");

    // The spring starts under the bottom edge, inside the picture's width, and the glove lands.
    GameManager_ZAP& m = g.gm();
    Vec3 base = engine::Camera::main(e)->worldToScreenPoint(stick.position());
    EXPECT_LT(base.y, 0);
    EXPECT_GT(base.x, 0);
    EXPECT_LT(base.x, s.width);
    auto at = app::nextPunchTarget(e, m);
    ASSERT_TRUE(at);
    auto hit = engine::Physics::raycast(e, engine::Camera::main(e)->screenPointToRay(*at), m.maxHitRange,
                                        static_cast<uint32_t>(m.clickableLayer));
    ASSERT_TRUE(hit);
    g.tap(*at);
    EXPECT_LT(engine::distance(fist.position(), hit->point), 0.05f);
    Vec3 springEnd = stick.position() + stick.forward() * (m.initLength * stick.localScale().z);
    EXPECT_LT(engine::distance(springEnd, fist.position()), 0.05f);

    g.h.seconds(0.3);
    belowThePicture("back from the punch");
    g.h.seconds(3.2);
    ASSERT_TRUE(m.resultPanel->object().activeInHierarchy());
    belowThePicture("behind the result");
  }
}

// A window turned from a tall phone's shape to 9:16 and back: the assembly goes back to its own
// pose, not lower still, and down again.
TEST(GloveOutOfFrame, TheRestPlaceFollowsTheScreenWhenItChangesShape) {
  GameplayScene g;
  engine::Engine& e = g.h.e();
  e.input().screenWidth = 1080;
  e.input().screenHeight = 2520;
  g.start(1);
  g.choose();
  engine::Transform& punch = g.t("/MainCamera/punch");
  engine::Transform& fist = g.t("/MainCamera/punch/fist");
  Vec3 tall = punch.localPosition();
  EXPECT_LT(gloveOnScreen(e, fist).maxY, 0);
  e.input().screenHeight = 1920;
  g.h.frames(1);
  EXPECT_LT(engine::distance(punch.localPosition(), Vec3(0.1326f, -1.258f, 0.8f)), 1e-6f);
  e.input().screenHeight = 2520;
  g.h.frames(1);
  EXPECT_NEAR(punch.localPosition().y, tall.y, 1e-5);
  EXPECT_LT(gloveOnScreen(e, fist).maxY, 0);
}

}  // namespace
