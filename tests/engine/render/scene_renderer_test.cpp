// The scene-to-frame bridge: what the active objects of a run show, on real frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/environment.h"
#include "engine/scene/scene_loader.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// Tests build objects in run, and draw() passes the whole run through SceneRenderer and reads the
// frame back. SetUp() supplies the tagged camera, so a test only adds what it wants to see.
class SceneRendererTest : public RenderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
    registerRenderTypes(run.registry());
    // The run is told the same size as the 180 x 320 image whose pixels the tests address.
    run.input().screenWidth = 180;
    run.input().screenHeight = 320;
    SceneObject& cam = run.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -5});
    camera = &cam.addComponent<Camera>();
    camera->backgroundColor = {0.2f, 0.4f, 0.8f, 1};
    scene = std::make_unique<SceneRenderer>(*renderer);
  }
  void TearDown() override {
    // The scene renderer was built on *renderer, so it is released before the base class takes its
    // part down. Left to the destructor, it would go only after TearDown() had finished.
    scene.reset();
    RenderTest::TearDown();
  }

  // The box is unlit and casts nothing, so its pixels show the plain colour and only the main pass
  // counts draws. The returned reference lets a test change the component between frames.
  MeshRenderer& addBox(const char* name, Vec3 position, Color color, Transform* parent = nullptr) {
    SceneObject& o = run.createObject(name, parent);
    o.transform().setPosition(position);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.color = color;
    r.lit = false;
    r.castShadows = false;
    return r;
  }
  Image draw() {
    scene->render(run);
    // Checked after each frame, so a GL error is reported in the draw that raised it and does not
    // surface in a later one.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return renderer->readPixels();
  }

  Engine run;
  Camera* camera = nullptr;
  std::unique_ptr<SceneRenderer> scene;
};

TEST_F(SceneRendererTest, TheMainCameraSeesActiveRenderersOverItsBackground) {
  MeshRenderer& box = addBox("Box", {0, 0, 0}, {1, 0, 0, 1});
  Image img = draw();
  EXPECT_TRUE(reddish(img.at(90, 160)));
  EXPECT_TRUE(near(img.at(2, 2), 51, 102, 204)) << "the camera's background colour clears the frame";

  struct Case {
    const char* what;
    // Each show undoes its hide, which lets the cases run in turn on the same box. The lambdas
    // hold references to the test's own objects.
    std::function<void()> hide, show;
  };
  SceneObject& parent = run.createObject("Parent");
  // The box goes under the parent so that switching off the parent alone can hide it.
  box.transform().setParent(&parent.transform());
  const Case cases[] = {
      {"a disabled renderer", [&] { box.setEnabled(false); }, [&] { box.setEnabled(true); }},
      {"an inactive object", [&] { box.object().setActive(false); }, [&] { box.object().setActive(true); }},
      {"an inactive parent", [&] { parent.setActive(false); }, [&] { parent.setActive(true); }},
      {"no main camera: the tag is gone", [&] { camera->object().setTag("Untagged"); },
       [&] { camera->object().setTag("MainCamera"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.hide();
    EXPECT_FALSE(reddish(draw().at(90, 160)));
    c.show();
    // Drawing again after show proves that the renderer follows the current state in both
    // directions and does not drop a hidden object for good.
    EXPECT_TRUE(reddish(draw().at(90, 160)));
  }
}

TEST_F(SceneRendererTest, TheCameraPoseAndFieldOfViewFrameTheScene) {
  addBox("Right", {1.5f, 0, 0}, {1, 0, 0, 1});
  Image img = draw();
  // The box starts at x = 1. Its near left edge lands at 90 + 62 = 152 and its far one at 90 + 50
  // = 140, so pixel 150 is on the box's left side face.
  EXPECT_TRUE(reddish(img.at(150, 160))) << "+x is to the right of a camera looking along +z";
  EXPECT_FALSE(reddish(img.at(30, 160)));
  // Turned half round, the camera sees the box on its left from the other side.
  camera->transform().setPosition({0, 0, 5});
  camera->transform().setEulerAngles({0, 180, 0});
  img = draw();
  EXPECT_TRUE(reddish(img.at(30, 160)));
  EXPECT_FALSE(reddish(img.at(150, 160)));
  // A narrow field of view magnifies: the box fills the centre out to the edge.
  camera->transform().setPosition({1.5f, 0, -5});
  camera->transform().setEulerAngles({0, 0, 0});
  // At 4.5 units, 5 degrees show only 0.20 units above the centre and 0.11 to the side. The box
  // reaches 0.5 each way, so it covers the whole frame.
  camera->fieldOfView = 5;
  img = draw();
  EXPECT_TRUE(reddish(img.at(5, 160)) && reddish(img.at(175, 160)));
}

TEST_F(SceneRendererTest, LookAlikeRenderersShareAMeshAndAMaterialAndDrawInOneCall) {
  std::vector<MeshRenderer*> greys;
  // Six separate components with equal fields; the renderer must recognise them as the same from
  // their values, as nothing here links them.
  for (int i = 0; i < 6; ++i) greys.push_back(&addBox("Grey", {-1.5f + 0.6f * i, -1, 2}, {0.5f, 0.5f, 0.5f, 1}));
  draw();
  EXPECT_EQ(scene->stats().drawCalls, 1);
  EXPECT_EQ(scene->stats().triangles, 6 * 12);
  EXPECT_EQ(scene->meshCount(), 1u);
  EXPECT_EQ(scene->materialCount(), 1u);

  MeshRenderer& odd = addBox("Odd", {0, 1, 2}, {0, 1, 0, 1});
  draw();
  EXPECT_EQ(scene->stats().drawCalls, 2) << "another colour is another material";
  odd.shape = MeshShape::Sphere;
  // With the colour back to the greys' own, the shape is the only difference left and must alone
  // account for the second call.
  odd.color = {0.5f, 0.5f, 0.5f, 1};
  draw();
  EXPECT_EQ(scene->stats().drawCalls, 2) << "another shape is another mesh";
  // Grey and green make two. The changed renderer reuses the greys' material, and the green one,
  // now without a user, is not dropped at once.
  EXPECT_EQ(scene->materialCount(), 2u) << "the green one stays cached a while";
  draw();
  EXPECT_EQ(scene->meshCount(), 2u) << "meshes are made once";
  // Lit, the greys receive the sun's shadow; the odd one casts it in a pass of its own.
  for (MeshRenderer* g : greys) g->lit = true;
  odd.castShadows = true;
  draw();
  EXPECT_EQ(scene->stats().drawCalls, 2) << "the main pass keeps its calls";
  EXPECT_EQ(scene->stats().shadowDrawCalls, 1);
  // The six boxes make 72 triangles. What remains of the main pass is the sphere, and the shadow
  // pass must hold exactly that.
  EXPECT_EQ(scene->stats().shadowTriangles, scene->stats().triangles - 6 * 12) << "the odd one alone casts";
}

TEST_F(SceneRendererTest, ShapesTakeTheirSizesAndOffsets) {
  struct Case {
    const char* what;
    MeshShape shape;
    float radius, height;
    Vec3 size, offset;
    int x, y;       // a pixel that must be red
    int emptyX, emptyY;  // one that must not
  };
  // From 5 units away with 60 degrees of view, a unit covers about 55 pixels of the 320.
  const Case cases[] = {
      {"a wide box", MeshShape::Box, 0.5f, 1, {3, 0.2f, 0.2f}, {0, 0, 0}, 20, 160, 90, 120},
      {"a tall capsule", MeshShape::Capsule, 0.2f, 2.4f, {1, 1, 1}, {0, 0, 0}, 90, 110, 130, 160},
      {"a sphere of radius 1", MeshShape::Sphere, 1, 1, {1, 1, 1}, {0, 0, 0}, 130, 160, 160, 160},
      {"a box moved up by its offset", MeshShape::Box, 0.5f, 1, {0.5f, 0.5f, 0.5f}, {0, 1.5f, 0}, 90, 78, 90, 160},
  };
  MeshRenderer& r = addBox("Shape", {0, 0, 0}, {1, 0, 0, 1});
  // One renderer serves all cases. Each sets every shape field, so no size or offset is left over
  // from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.shape = c.shape;
    r.radius = c.radius;
    r.height = c.height;
    r.size = c.size;
    r.offset = c.offset;
    Image img = draw();
    // The numbers follow from 55 pixels a unit. The sphere of radius 1 is red at 40 pixels from
    // the centre (0.73 units) and empty at 70 (1.27 units); the box raised by 1.5 sits 83 pixels
    // up, at row 77.
    EXPECT_TRUE(reddish(img.at(c.x, c.y)));
    EXPECT_FALSE(reddish(img.at(c.emptyX, c.emptyY)));
  }
}

TEST_F(SceneRendererTest, AmbientLightChangesShowOnceARefreshIsRequested) {
  // The box is white, so the pixel shows the light that falls on it: 0.2 gives 51 and 0.8 gives
  // 204.
  MeshRenderer& box = addBox("Box", {0, 0, 0}, {1, 1, 1, 1});
  box.lit = true;
  SceneObject& sun = run.createObject("Sun");
  sun.addComponent<Light>().intensity = 0;  // only the ambient light is left
  Environment& env = run.statics<Environment>();
  env.skyColor = env.groundColor = {0.2f, 0.2f, 0.2f, 1};
  // The first frame takes the environment's colours without a request; only later changes wait for
  // one.
  Rgba8 before = draw().at(90, 160);
  EXPECT_NEAR(before.g, 51, 4);

  env.skyColor = env.groundColor = {0.8f, 0.8f, 0.8f, 1};
  // The new colours are already in the environment, yet the frame must keep the old ones. This
  // holds callers to the request and would fail if the colours were read afresh each frame.
  EXPECT_NEAR(draw().at(90, 160).g, before.g, 2) << "no refresh asked for yet";
  env.requestAmbientRefresh();
  EXPECT_NEAR(draw().at(90, 160).g, 204, 4);
}

TEST_F(SceneRendererTest, TheLightsDirectionAndColourComeFromItsObject) {
  MeshRenderer& box = addBox("Box", {0, 0, 0}, {1, 1, 1, 1});
  box.lit = true;
  Environment& env = run.statics<Environment>();
  env.skyColor = env.groundColor = {0, 0, 0, 1};
  // With ambient light at black, the pixel shows the directional light alone, so the far-side
  // check can expect almost nothing.
  env.requestAmbientRefresh();
  SceneObject& sun = run.createObject("Sun");
  Light& light = sun.addComponent<Light>();
  light.color = {1, 0, 0, 1};
  // Travelling along +z it lights the face the camera sees; turned back, it lights the far one.
  sun.transform().setEulerAngles({0, 0, 0});
  Rgba8 lit = draw().at(90, 160);
  EXPECT_GT(lit.r, 200);
  // The box is white, so missing green can come only from the red light.
  EXPECT_LT(lit.g, 10);
  sun.transform().setEulerAngles({0, 180, 0});
  EXPECT_LT(draw().at(90, 160).r, 10);
}

TEST_F(SceneRendererTest, ContentMeshesDrawInPlaceOfTheShape) {
  // A content folder of this test's own with one authored mesh: a 2 x 2 square facing -z.
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("ka-meshes-" + std::to_string(::getpid()));
  // The process id in the folder's name keeps test processes running at the same time out of each
  // other's files.
  std::filesystem::create_directories(root / "meshes");
  std::ofstream(root / "meshes" / "square.json") << R"({"positions": [-1,-1,0, -1,1,0, 1,1,0, 1,-1,0],
      "normals": [0,0,-1, 0,0,-1, 0,0,-1, 0,0,-1], "indices": [0,1,2, 0,2,3]})";
  // The fixture's run has no content root set, so this test needs an engine of its own and repeats
  // the set-up of types, screen size and camera.
  Engine withContent(EngineConfig{.contentRoot = root});
  registerRenderTypes(withContent.registry());
  withContent.input().screenWidth = 180;
  withContent.input().screenHeight = 320;
  SceneObject& cam = withContent.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 0, -5});
  cam.addComponent<Camera>();
  MeshRenderer& r = withContent.createObject("Square").addComponent<MeshRenderer>();
  // The plain name stands for meshes/square.json under the content root.
  r.mesh = AssetTraits<MeshAsset>::load(withContent, "square");
  r.color = {1, 0, 0, 1};
  r.lit = false;
  r.castShadows = false;
  scene->render(withContent);
  Image img = renderer->readPixels();
  EXPECT_TRUE(reddish(img.at(90, 160)));
  // The pixel is 50 left of and 50 above the centre, about 0.9 units at this distance. That is
  // inside the square, which reaches 1, and outside a unit box, which reaches 0.5.
  EXPECT_TRUE(reddish(img.at(40, 110))) << "the square is wider than the unit box would be";
  // Two triangles are the square's own; a box would add 12, so the shape is replaced and not drawn
  // as well.
  EXPECT_EQ(scene->stats().triangles, 2);
  std::filesystem::remove_all(root);
}

// Uses no fixture, since loading components needs no window or frame.
TEST(MeshRendererFile, FieldsComeFromSceneFilesAndBadValuesAreRefusedByName) {
  Engine run;
  registerRenderTypes(run.registry());
  // Wraps one component's text in a scene with a single object and builds it into the run. The
  // name test.json given to the parser is what the error messages must repeat.
  auto load = [&](const std::string& component) {
    std::string text = R"({"objects": [{"name": "Prop", "components": [)" + component + "]}]}";
    return SceneLoader::build(run, SceneLoader::parseText(text, "test.json"), run.activeScene(), nullptr);
  };
  load(R"({"type": "MeshRenderer", "shape": "capsule", "radius": 0.2, "height": 0.9, "size": [1, 2, 1],
           "offset": [0, 0.45, 0], "color": "#ff8000", "lit": false, "castShadows": false})");
  auto* r = run.find("Prop")->getComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->shape, MeshShape::Capsule);
  EXPECT_FLOAT_EQ(r->radius, 0.2f);
  EXPECT_FLOAT_EQ(r->height, 0.9f);
  EXPECT_FLOAT_EQ(r->size.y, 2);
  EXPECT_FLOAT_EQ(r->offset.y, 0.45f);
  // The green part of the colour is hex 80, that is 128 / 255 = 0.502, hence a tolerance and not
  // an exact match.
  EXPECT_NEAR(r->color.g, 0.5f, 0.01f);
  EXPECT_FALSE(r->lit);
  EXPECT_FALSE(r->castShadows);

  for (const char* bad : {R"({"type": "MeshRenderer", "shape": "cone"})", R"({"type": "MeshRenderer", "mesh": "no_such_mesh"})"}) {
    SCOPED_TRACE(bad);
    try {
      load(bad);
      // Reached only when load() returns normally, so a bad value that is accepted fails the test.
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      std::string what = e.what();
      // The message must name the file as well as the field, so that whoever wrote the scene can
      // find the bad value.
      EXPECT_NE(what.find("test.json"), std::string::npos) << what;
      EXPECT_TRUE(what.find("shape") != std::string::npos || what.find("mesh") != std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace engine::test
