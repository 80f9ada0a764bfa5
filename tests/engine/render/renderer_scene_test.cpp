// The 3-D side of the renderer, checked on real frames read back from GL.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/render/mesh_data.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// As bytes this is 51, 102, 204 (0.2, 0.4 and 0.8 times 255), the values the corner, particle and
// bar checks compare with.
constexpr Color kClear{0.2f, 0.4f, 0.8f, 1};

// The mean position of the matching pixels. With a count of 0 the position stays at 0, 0, which is
// also a real pixel, so check the count before reading x or y.
struct Centroid {
  int count = 0;
  float x = 0, y = 0;  // image pixels, y down
};

// Scans the whole image and averages the coordinates of the pixels that pred accepts. It finds the
// middle of one coloured shape; with two shapes of that colour the result lies between them.
template <typename Pred>
Centroid find(const Image& img, Pred pred) {
  Centroid c;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (pred(img.at(x, y))) {
        ++c.count;
        c.x += x;
        c.y += y;
      }
  // The comma keeps both divisions under the one condition, so an image without a match does not
  // divide by zero.
  if (c.count) c.x /= c.count, c.y /= c.count;
  return c;
}

// Scene tests fill the shared list and hand it to frame(), which returns the finished picture. The
// list outlives a frame: a test that draws several setups calls clear() between them, while one
// that draws again without it repeats the same content.
class SceneTest : public RenderTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp() only leaves that function. The wrapper ends this one
    // as well, so renderer is not used after a failed start.
    ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
    box = renderer->addMesh(makeBox(), "box");
    list.clearColor = kClear;
    // With the unrotated camera looking along +z, a unit box at the origin shows its -z face from
    // 4.5 units away, centred on pixel 90, 160.
    list.camera.position = {0, 0, -5};
    list.light.direction = {0, 0, 1};  // travels away from the camera: lights the faces it sees
  }
  MeshId box;
  Material red{{1, 0, 0, 1}, nullptr, true};
  Material blue{{0, 0, 1, 1}, nullptr, true};
  RenderList list;
};

TEST_F(SceneTest, ALitRedBoxAheadShowsRedAtTheCentreAndClearColourInTheCorners) {
  list.addMesh(box, red, Mat4::identity());
  Image img = frame(list);
  ASSERT_EQ(img.width, 180);
  ASSERT_EQ(img.height, 320);
  EXPECT_TRUE(reddish(img.at(90, 160)));
  EXPECT_GT(img.at(90, 160).r, 200) << "the face towards the light is lit";
  for (auto [x, y] : {std::pair{0, 0}, {179, 0}, {0, 319}, {179, 319}})
    EXPECT_TRUE(near(img.at(x, y), 51, 102, 204)) << x << "," << y;
}

TEST_F(SceneTest, WorldDirectionsLandWhereALeftHandedCameraSeesThem) {
  // A wantX of 9 is a marker outside the -1 to 1 range: the box must not appear at all, and wantY
  // is then not looked at.
  struct Case {
    const char* what;
    Vec3 cameraPos;
    Quat cameraRot;
    Vec3 boxPos;
    int wantX, wantY;  // -1 left / top, 0 centre, +1 right / bottom
  };
  const Case cases[] = {
      {"+x is right", {0, 0, -5}, Quat::identity(), {1.5f, 0, 0}, 1, 0},
      {"+y is up", {0, 0, -5}, Quat::identity(), {0, 1.5f, 0}, 0, -1},
      {"-x is left", {0, 0, -5}, Quat::identity(), {-1.5f, 0, 0}, -1, 0},
      {"turned to +x, +z is left", {0, 0, 0}, Quat::euler(0, 90, 0), {5, 0, 1.5f}, -1, 0},
      {"looking down, +z is up", {0, 6, 0}, Quat::euler(90, 0, 0), {0, 0, 1.5f}, 0, -1},
      {"behind the camera: nothing", {0, 0, -5}, Quat::identity(), {0, 0, -10}, 9, 9},
  };
  // The light slants down and forward, so tops and -z faces are both lit. The camera looking down
  // sees a top, and the one turned to +x still sees the -z face of its box.
  list.light.direction = {0, -1, 0.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The light set before the loop has to survive clear(), which is called for every case; camera
    // and box are set afresh.
    list.clear();
    list.camera.position = c.cameraPos;
    list.camera.rotation = c.cameraRot;
    list.addMesh(box, red, Mat4::translation(c.boxPos));
    Centroid at = find(frame(list), reddish);
    // This must come before the position checks, because the centroid of no pixels says nothing.
    if (c.wantX == 9) {
      EXPECT_EQ(at.count, 0);
      continue;
    }
    ASSERT_GT(at.count, 50);
    // Ten pixels either way still count as the centre. For "+x is right" the front face begins
    // near x = 151 (1 / (4.5 * tan 30) * 160 = 62 right of 90), well past the limit of 100.
    auto side = [](float v, float mid) { return v < mid - 10 ? -1 : (v > mid + 10 ? 1 : 0); };
    EXPECT_EQ(side(at.x, 90), c.wantX) << at.x;
    EXPECT_EQ(side(at.y, 160), c.wantY) << at.y;
  }
}

TEST_F(SceneTest, LightAmbientAndUnlitMaterialsShadeAsSet) {
  // The red ranges are colour times light times 255. Ambient alone gives 0.2 * 255 = 51, the light
  // at 60 degrees gives (0.2 + 0.5) * 255 = 178, and facing the light gives 1.2, which is capped
  // at 255.
  struct Case {
    const char* what;
    Vec3 lightDir;
    bool lit;
    int minR, maxR;
  };
  // Both ambient colours are equal, so the result does not depend on which way the face points.
  list.ambient = {{0.2f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 1}};
  const Case cases[] = {
      {"facing the light", {0, 0, 1}, true, 250, 255},
      {"light from behind: ambient only", {0, 0, -1}, true, 45, 60},
      {"light at 60 degrees", {0, -0.8660254f, 0.5f}, true, 170, 185},  // 0.2 + cos 60
      {"unlit ignores light", {0, 0, -1}, false, 125, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.clear();
    list.light.direction = c.lightDir;
    // The unlit case uses half red, so its 127 can be told from full light (255) and from ambient
    // alone (51).
    Material m{{c.lit ? 1.0f : 0.5f, 0, 0, 1}, nullptr, c.lit};
    list.addMesh(box, m, Mat4::identity());
    Rgba8 px = frame(list).at(90, 160);
    EXPECT_GE(px.r, c.minR);
    EXPECT_LE(px.r, c.maxR);
    EXPECT_LT(px.g, 5);
  }
}

TEST_F(SceneTest, InstancesOfOneMeshAndMaterialAreOneDrawCall) {
  // Ten boxes in a row; each must show up where its own matrix puts it.
  list.camera.position = {0, 0, -12};
  // Refills the list with the same ten boxes, all red for a null alternate, otherwise with every
  // odd box in the alternate material. The boxes are 0.8 high at steps of 1.2, so a gap of 0.4
  // separates them and each can be sampled alone.
  auto placeAll = [&](const Material* alternate) {
    list.clear();
    for (int i = 0; i < 10; ++i) {
      const Material& m = alternate && i % 2 ? *alternate : red;
      list.addMesh(box, m, Mat4::trs({0, -5.4f + i * 1.2f, 0}, Quat::identity(), {0.8f, 0.8f, 0.8f}));
    }
  };
  placeAll(nullptr);
  Image img = frame(list);
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  // Instancing must not hide work from the statistics: a box has 6 faces of 2 triangles, and all
  // ten boxes are counted.
  EXPECT_EQ(renderer->stats().triangles, 10 * 12);

  placeAll(&blue);
  img = frame(list);
  // The colours alternate in the order they were added, so two calls mean that draws are grouped
  // by material and not only merged with their neighbour.
  EXPECT_EQ(renderer->stats().drawCalls, 2);
  EXPECT_EQ(renderer->stats().triangles, 10 * 12);
  auto bluish = [](Rgba8 c) { return c.b > 120 && c.r < 70 && c.g < 70; };
  for (int i = 0; i < 10; ++i) {
    // Project the box centre by hand: camera 12 back, 60 degree vertical field of view.
    float yWorld = -5.4f + i * 1.2f;
    // At distance 12 half the view is 12 * tan 30 = 6.93 units high. Box 0 at -5.4 gives -0.78 and
    // row 284; box 9 at 5.4 gives 0.78 and row 35, because rows count downwards.
    float ndcY = yWorld / (12 * std::tan(30 * kDegToRad));
    int row = static_cast<int>((1 - ndcY) * 0.5f * 320);
    Rgba8 px = img.at(90, row);
    EXPECT_TRUE(i % 2 ? bluish(px) : reddish(px)) << "box " << i << " at row " << row;
  }

  MeshId sphere = renderer->addMesh(makeSphere(0.5f, 12, 8), "sphere");
  list.clear();
  // The steps of 2 and 3 mix so that all four pairs occur: blue box, red sphere, red box, blue
  // sphere, then red box and red sphere again.
  for (int i = 0; i < 6; ++i) list.addMesh(i % 2 ? sphere : box, i % 3 ? red : blue, Mat4::translation({0, i * 0.5f, 0}));
  frame(list);
  EXPECT_EQ(renderer->stats().drawCalls, 4) << "two meshes times two materials";
}

TEST_F(SceneTest, ARemovedMeshIsSkippedAndItsIdStaysStale) {
  MeshId old = renderer->addMesh(makeBox({2, 2, 2}), "big box");
  renderer->removeMesh(old);
  EXPECT_FALSE(renderer->hasMesh(old));
  MeshId reused = renderer->addMesh(makeSphere(), "sphere");
  // The freed slot is handed out again, yet the two ids compare unequal. Without that difference
  // the old id would now draw the sphere.
  EXPECT_EQ(reused.index, old.index);
  EXPECT_NE(reused, old);
  list.addMesh(old, red, Mat4::identity());
  Image img = frame(list);
  // The stale id is still queued in the list; the renderer has to drop it at draw time without an
  // error.
  EXPECT_EQ(renderer->stats().drawCalls, 0);
  EXPECT_EQ(find(img, reddish).count, 0);
  EXPECT_THROW(renderer->addMesh(MeshData{}, "empty"), std::invalid_argument);
}

TEST_F(SceneTest, MaterialTexturesShowAndFollowTheirRevision) {
  // Four texels of four bytes, all 255, make an opaque white texture. The material is white and
  // unlit, so the texture's colour reaches the screen unchanged.
  auto tex = std::make_shared<Texture>("stripe", 2, 2, std::vector<std::uint8_t>(16, 255));
  Material textured{{1, 1, 1, 1}, tex, false};
  list.addMesh(box, textured, Mat4::identity());
  EXPECT_TRUE(near(frame(list).at(90, 160), 255, 255, 255));
  std::vector<std::uint8_t> green(16, 0);
  // Sets the second and fourth byte of each texel, green and alpha, and leaves red and blue at 0.
  for (int i = 0; i < 4; ++i) green[i * 4 + 1] = green[i * 4 + 3] = 255;
  tex->setPixels(2, 2, green);
  // The list is not refilled between the two frames, so the box already queued must pick up the
  // new pixels through the texture it shares with this test.
  EXPECT_TRUE(near(frame(list).at(90, 160), 0, 255, 0)) << "new pixels are uploaded again";
}

// Where a world point lands in the 180 x 320 test image (y down).
std::pair<int, int> pixelOf(const RenderList& list, Vec3 world) {
  // Uses the camera as it is in the list now, so set the camera first. The projected x and y run
  // from -1 to 1 across the view; 0, 0 becomes pixel 90, 160. Nothing is clamped: a point outside
  // the view gives coordinates outside the image.
  Vec3 p = (list.camera.projection(180.0f / 320) * list.camera.view()).multiplyPointProjective(world);
  return {static_cast<int>((p.x * 0.5f + 0.5f) * 180), static_cast<int>((0.5f - p.y * 0.5f) * 320)};
}

// The ground and a thin rod above it, as the stretched punch stick: 0.3 m across, 4 m long, 1 m
// up, lit from the upper left at 45 degrees, so its shadow falls 1 m to the right.
struct RodOverGround {
  MeshId ground;
  Material grey{{0.6f, 0.6f, 0.6f, 1}, nullptr, true};
  Mat4 rod = Mat4::translation({0, 1, 0}) * Mat4::scaling({0.3f, 0.3f, 4});

  RodOverGround(Renderer& renderer, RenderList& list) : ground(renderer.addMesh(makePlane(20, 20), "ground")) {
    list.camera.position = {0, 6, -6};
    list.camera.rotation = Quat::lookRotation(Vec3{0, 0, 0} - list.camera.position);
    list.light.direction = Vec3{1, -1, 0}.normalized();
  }
  void fill(RenderList& list, MeshId box, const Material& material, bool casts) const {
    list.clear();
    list.addMesh(ground, grey, Mat4::identity());
    list.addMesh(box, material, rod, casts);
  }
};

int lum(Rgba8 c) { return static_cast<int>(c.r); }

TEST_F(SceneTest, TheSunsShadowMapDarkensTheGroundInTheCastersOwnShape) {
  RodOverGround scene(*renderer, list);
  for (bool casts : {false, true}) {
    SCOPED_TRACE(casts ? "casting" : "not casting");
    scene.fill(list, box, blue, casts);
    Image img = frame(list);
    auto [ux, uy] = pixelOf(list, {1, 0, 0.5f});     // where the rod's shadow falls
    auto [sx, sy] = pixelOf(list, {1.8f, 0, 0.5f});  // 0.8 m beside it
    auto [fx, fy] = pixelOf(list, {3, 0, 0.5f});     // far off
    EXPECT_EQ(lum(img.at(sx, sy)), lum(img.at(fx, fy))) << "beside the rod's shadow the ground is as lit as far away";
    if (!casts) {
      EXPECT_EQ(lum(img.at(ux, uy)), lum(img.at(fx, fy)));
      EXPECT_EQ(renderer->stats().shadowDrawCalls, 0);
      continue;
    }
    EXPECT_LT(lum(img.at(ux, uy)), lum(img.at(fx, fy)) * 0.6) << "the rod's shadow";
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1);
    EXPECT_EQ(renderer->stats().drawCalls, 2) << "the shadow pass is counted apart";
  }
}

TEST_F(SceneTest, CoarseShadowTexelsGiveTheShadowASoftEdge) {
  // The edge's softness comes from the driver filtering each depth comparison over 2 x 2 texels,
  // which GL ES leaves to the implementation: GPUs and llvmpipe do, Mesa's softpipe (the 32-bit
  // build's driver under emulation) compares the nearest texel only.
  const char* driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (driver && std::string_view(driver).starts_with("softpipe"))
    GTEST_SKIP() << driver << " does not filter depth comparisons";
  RodOverGround scene(*renderer, list);
  scene.fill(list, box, blue, true);
  list.shadows.mapSize = 64;
  Image img = frame(list);
  auto [ux, uy] = pixelOf(list, {1, 0, 0.5f});
  auto [fx, fy] = pixelOf(list, {3, 0, 0.5f});
  int dark = lum(img.at(ux, uy)), lit = lum(img.at(fx, fy)), between = 0;
  for (int x = ux - 20; x <= ux + 20; ++x) {
    int l = lum(img.at(x, uy));
    if (l > dark + 4 && l < lit - 4) ++between;
  }
  EXPECT_GE(between, 3) << "shades between dark and lit across the shadow's edge";
}

// Each frame clears and draws only the part of the map its casters cover: a caster that moved
// away leaves no shadow behind from the frame before.
TEST_F(SceneTest, ACasterThatMovedLeavesNoShadowWhereItWas) {
  MeshId ground = renderer->addMesh(makePlane(20, 20), "ground");
  Material grey{{0.6f, 0.6f, 0.6f, 1}, nullptr, true};
  list.camera.position = {0, 6, -6};
  list.camera.rotation = Quat::lookRotation(Vec3{0, 0, 0} - list.camera.position);
  list.light.direction = Vec3{1, -1, 0}.normalized();
  auto lum = [](Rgba8 c) { return static_cast<int>(c.r); };
  auto frameWithRodAt = [&](float x) {
    list.clear();
    list.addMesh(ground, grey, Mat4::identity());
    list.addMesh(box, blue, Mat4::translation({x, 1, 0}) * Mat4::scaling({0.3f, 0.3f, 4}), true);
    return frame(list);
  };
  auto [ox, oy] = pixelOf(list, {1, 0, 0.5f});   // the first rod's shadow
  auto [nx, ny] = pixelOf(list, {-2, 0, 0.5f});  // the moved rod's
  auto [fx, fy] = pixelOf(list, {3, 0, 0.5f});   // far off
  Image before = frameWithRodAt(0);
  ASSERT_LT(lum(before.at(ox, oy)), lum(before.at(fx, fy)) * 0.6);
  Image after = frameWithRodAt(-3);
  EXPECT_EQ(lum(after.at(ox, oy)), lum(after.at(fx, fy))) << "no shadow left where the rod was";
  EXPECT_LT(lum(after.at(nx, ny)), lum(after.at(fx, fy)) * 0.6) << "the shadow went with it";
}

TEST_F(SceneTest, PointLightsLightWhatLiesWithinTheirRange) {
  MeshId ground = renderer->addMesh(makePlane(20, 20), "ground");
  Material grey{{0.8f, 0.8f, 0.8f, 1}, nullptr, true};
  list.camera.position = {0, 6, -6};
  list.camera.rotation = Quat::lookRotation(Vec3{0, 0, 0} - list.camera.position);
  // A black sun and black ambient leave the point lights as the only source, so any brightness on
  // the ground comes from them.
  list.light.color = {0, 0, 0, 1};
  list.ambient = {{0, 0, 0, 1}, {0, 0, 0, 1}};
  list.addMesh(ground, grey, Mat4::identity());
  auto [cx, cy] = pixelOf(list, {0, 0, 0});
  auto [ex, ey] = pixelOf(list, {1, 0, 0});
  auto [fx, fy] = pixelOf(list, {2.5f, 0, 0});
  EXPECT_TRUE(near(frame(list).at(cx, cy), 0, 0, 0)) << "no light, no sun, no ambient";

  // The light hangs 0.5 above the ground with a range of 1.5. The point at x = 1 is 1.12 away and
  // still lit; the one at x = 2.5 is 2.55 away and must stay black.
  ASSERT_TRUE(list.addPointLight({{0, 0.5f, 0}, {2, 0.3f, 0.3f, 1}, 1.5f}));
  Image img = frame(list);
  EXPECT_TRUE(reddish(img.at(cx, cy))) << "under the light, in its colour";
  EXPECT_GT(img.at(cx, cy).r, img.at(ex, ey).r) << "falling off with distance";
  EXPECT_GT(img.at(ex, ey).r, 0);
  EXPECT_TRUE(near(img.at(fx, fy), 0, 0, 0)) << "beyond the range";

  // A few at once; the list refuses more than it can draw.
  ASSERT_TRUE(list.addPointLight({{-2, 0.5f, 0}, {0.2f, 0.2f, 1, 1}, 1.5f}));
  // This point is about 2.06 from the first light, beyond its range, so the blue found here comes
  // from the second light alone.
  auto [bx, by] = pixelOf(list, {-2, 0, 0});
  img = frame(list);
  EXPECT_TRUE(reddish(img.at(cx, cy)));
  EXPECT_GT(img.at(bx, by).b, 60) << "the second light";
  EXPECT_TRUE(near(img.at(fx, fy), 0, 0, 0)) << "out of both ranges";
  while (list.pointLightCount < RenderList::kMaxPointLights) list.addPointLight({});
  // The loop above ends because each accepted light raises pointLightCount. Once the list is full,
  // the next light is turned down with false.
  EXPECT_FALSE(list.addPointLight({}));
}

TEST_F(SceneTest, AFloorsPatternFadesWhereAnObjectMeetsItOnlyWithTheDepthTexture) {
  MeshId ground = renderer->addMesh(makePlane(20, 20), "ground");
  Material floor{{0.9f, 0.9f, 0.9f, 1}, nullptr, false};
  floor.pattern = SurfacePattern::Checker;
  floor.patternColor = {0, 0, 0, 1};
  floor.patternScale = 0.1f;
  floor.contactFade = 0.3f;
  list.camera.position = {0, 3, -4};
  list.camera.rotation = Quat::lookRotation(Vec3{0, 0, 0} - list.camera.position);
  // Without shadows and with an unlit floor, the brightness read from the floor is its own colour
  // and pattern only.
  list.shadows.enabled = false;
  list.addMesh(ground, floor, Mat4::identity());
  list.addMesh(box, blue, Mat4::translation({0, 0.5f, 0}));  // resting on the floor

  list.depthTexture = false;
  Image plain = frame(list);
  EXPECT_EQ(renderer->stats().depthDrawCalls, 0);
  list.depthTexture = true;
  Image faded = frame(list);
  EXPECT_EQ(renderer->stats().depthDrawCalls, 1) << "the box alone: the floor does not fade against itself";
  EXPECT_EQ(renderer->stats().drawCalls, 2);

  // Pixels that changed, in a window on the floor around a world point.
  auto changedAround = [&](Vec3 world) {
    // Counts within a 9 by 9 window, 81 pixels in all. Red alone is enough, as the floor is grey
    // and the box has no red, and differences up to 8 are ignored.
    auto [px, py] = pixelOf(list, world);
    int n = 0;
    for (int y = py - 4; y <= py + 4; ++y)
      for (int x = px - 4; x <= px + 4; ++x) {
        Rgba8 a = plain.at(x, y), b = faded.at(x, y);
        if (std::abs(a.r - b.r) > 8) ++n;
      }
    return n;
  };
  // (The camera sees the box's front face and top: that is where it meets the floor on screen.)
  EXPECT_GT(changedAround({0, 0, -0.6f}), 10) << "at the box's foot";
  EXPECT_GT(changedAround({0.55f, 0, -0.55f}), 5) << "at its corner";
  EXPECT_EQ(changedAround({2, 0, 0}), 0) << "away from it";
  EXPECT_EQ(changedAround({0, 0, -1.5f}), 0) << "in front of it, further than the fade";
  // Where it fades the pattern gives way to the plain colour.
  auto [px, py] = pixelOf(list, {0, 0, -0.56f});
  // The plain colour is 0.9 * 255 = 229 and the pattern's is black, so a value over 200 this close
  // to the box means the pattern has nearly gone.
  EXPECT_GT(faded.at(px, py).r, 200);
}

TEST_F(SceneTest, ParticlesDrawAsSoftDiscsFacingTheCamera) {
  list.addParticle({0, 0, 0}, 1.0f, {1, 0, 0, 1});
  list.addParticle({1.5f, 0, 0}, 0.5f, {1, 0, 0, 1});
  Image img = frame(list);
  // Two particles of different size and place still go out in one call.
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  EXPECT_TRUE(reddish(img.at(90, 160)));
  Centroid c = find(img, reddish);
  EXPECT_GT(c.x, 90) << "the second particle lies to the right";
  // Round, not square: the corner of the big particle's quad stays clear.
  float halfPx = 0.5f / (5 * std::tan(30 * kDegToRad)) * 160;
  EXPECT_TRUE(near(img.at(90 - static_cast<int>(halfPx * 0.9f), 160 - static_cast<int>(halfPx * 0.9f)), 51, 102, 204));
}

// Built on RenderTest and not SceneTest, because each case opens its own window size and needs no
// mesh or camera.
TEST_F(RenderTest, BarsAroundThePortraitAreaAreBlack) {
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> bars;  // image pixels, y down
  };
  const Case cases[] = {
      {400, 300, {{5, 150}, {110, 10}, {394, 290}, {290, 150}}},
      {180, 400, {{90, 5}, {10, 35}, {90, 395}, {170, 365}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_NO_FATAL_FAILURE(open(c.w, c.h));
    RenderList list;
    list.clearColor = kClear;
    list.drawRect({0, 0, 10000, 10000}, {1, 1, 0, 1});  // canvas draws stay inside the area too
    Image img = frame(list);
    ASSERT_EQ(img.width, c.w);
    ASSERT_EQ(img.height, c.h);
    for (auto [x, y] : c.bars) EXPECT_TRUE(near(img.at(x, y), 0, 0, 0, 0)) << x << "," << y;
    EXPECT_TRUE(near(img.at(c.w / 2, c.h / 2), 255, 255, 0));
    EXPECT_EQ(renderer->viewport(), letterbox(c.w, c.h));
    renderer->renderClearOnly(kClear);
    img = renderer->readPixels();
    EXPECT_TRUE(near(img.at(c.w / 2, c.h / 2), 51, 102, 204));
    EXPECT_TRUE(near(img.at(c.bars[0].first, c.bars[0].second), 0, 0, 0, 0));
    // The frame before this one drew a rectangle, so 0 shows that a clear-only frame resets the
    // statistics.
    EXPECT_EQ(renderer->stats().drawCalls, 0);
  }
}

}  // namespace
}  // namespace engine::test
