// The interface canvas as the player sees it, on real frames: a 1080 x 1920 canvas on a
// 180 x 320 screen, so one screen pixel is six canvas units.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/font_set.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render_layers/canvas_layer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"
#include "tests/support/content_font.h"

namespace engine {
namespace {

bool near(Rgba8 c, int r, int g, int b, int tolerance = 6) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// Screen y counts up from the bottom; image rows count down from the top.
Rgba8 pixel(const Image& img, int x, int screenY) { return img.at(x, img.height - 1 - screenY); }

std::shared_ptr<Sprite> solidSprite(const char* name, Rgba8 c) {
  std::vector<std::uint8_t> px(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) px[i * 4] = c.r, px[i * 4 + 1] = c.g, px[i * 4 + 2] = c.b, px[i * 4 + 3] = c.a;
  return Sprite::wholeTexture(std::make_shared<Texture>(name, 4, 4, std::move(px)));
}

// A root canvas (sorting order given) holding the children written by the test.
std::string canvas(const char* name, int order, const std::string& children) {
  return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform"},
           {"type": "Canvas", "sortingOrder": )" + std::to_string(order) + R"(}], "children": [)" + children + "]}";
}
std::string scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// An image of size w x h (canvas units) centred at (x, y) from the canvas centre.
std::string image(const char* name, float x, float y, float w, float h, const char* color, const std::string& extra = "",
                  const std::string& children = "") {
  return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
         std::to_string(x) + "," + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + "," +
         std::to_string(h) + R"(]}, {"type": "Image", "color": ")" + color + "\"}" + extra + R"(], "children": [)" +
         children + "]}";
}

// The renderer with the canvas layer alone, on a hidden 180 x 320 context, over a canvas world
// whose scenes are written inline.
class CanvasLayerTest : public ::testing::Test, protected ui::testing::UiWorld {
 protected:
  static constexpr int kW = 180, kH = 320;

  CanvasLayerTest() : UiWorld(kW, kH) { registerRenderTypes(e->registry()); }

  void SetUp() override {
    try {
      context = std::make_unique<GlContext>(GlContextDef{.mode = ContextMode::Headless, .width = kW, .height = kH});
    } catch (const GlContextError& err) {
      FAIL() << "no GL ES context in this environment: " << err.what();
    }
    renderer = std::make_unique<Renderer>(*context, RendererSettings{.font = ::test::contentFont()});
    scene3d = std::make_unique<SceneRenderer>(*renderer);
    scene3d->addLayer(layer);
  }
  void TearDown() override {
    scene3d.reset();
    renderer.reset();
    context.reset();
  }

  Image draw() {
    scene3d->render(*e);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return renderer->readPixels();
  }

  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneRenderer> scene3d;
  CanvasLayer layer;
};

TEST_F(CanvasLayerTest, ImagesShowWhereTheirRectanglesAreLaterSiblingsOnTop) {
  build(scene(canvas("Canvas", 0,
                     image("Red", 0, 0, 540, 540, "#ff0000") + "," + image("Green", 270, 0, 540, 540, "#00ff00") + "," +
                         image("Hidden", -270, 0, 300, 300, "#0000ff") + "," + image("Clear", -270, 0, 300, 300, "#0000ff00"))));
  at("/Canvas/Hidden").setActive(false);
  Image img = draw();
  // Red spans x 45..135 and y 115..205 on the screen; green covers its right half.
  EXPECT_TRUE(near(pixel(img, 60, 160), 255, 0, 0));
  EXPECT_TRUE(near(pixel(img, 120, 160), 0, 255, 0)) << "the later sibling is drawn over the earlier";
  EXPECT_FALSE(near(pixel(img, 90, 100), 255, 0, 0)) << "below the red rectangle";
  EXPECT_TRUE(near(pixel(img, 30, 160), 0, 0, 0)) << "neither the inactive nor the transparent image shows";

  at("/Canvas/Hidden").setActive(true);
  EXPECT_TRUE(near(pixel(draw(), 30, 160), 0, 0, 255));
}

TEST_F(CanvasLayerTest, ButtonTransitionsTintOrSwapTheSpriteAsTheStateChanges) {
  build(scene(canvas("Canvas", 0,
                     image("Tint", -270, 0, 300, 300, "#ffffff", R"(, {"type": "Button", "pressedColor": "#808080ff"})") +
                         "," + image("Swap", 270, 0, 300, 300, "#ffffff", R"(, {"type": "Button", "transition": "SpriteSwap"})"))));
  auto& swapImage = get<ui::Image>("/Canvas/Swap");
  swapImage.sprite = solidSprite("blue", {0, 0, 255, 255});
  get<ui::Button>("/Canvas/Swap").pressedSprite = solidSprite("yellow", {255, 255, 0, 255});

  Image img = draw();
  EXPECT_TRUE(near(pixel(img, 45, 160), 255, 255, 255));
  EXPECT_TRUE(near(pixel(img, 135, 160), 0, 0, 255));

  get<ui::Button>("/Canvas/Tint").pointerDown();
  get<ui::Button>("/Canvas/Swap").pointerDown();
  img = draw();
  EXPECT_TRUE(near(pixel(img, 45, 160), 128, 128, 128)) << "pressed: tinted";
  EXPECT_TRUE(near(pixel(img, 135, 160), 255, 255, 0)) << "pressed: the pressed sprite";

  get<ui::Button>("/Canvas/Tint").setInteractable(false);
  get<ui::Button>("/Canvas/Swap").pointerUp(false);
  img = draw();
  Rgba8 disabled = pixel(img, 45, 160);
  EXPECT_LT(disabled.r, 200) << "disabled: dimmed and half transparent over black";
  EXPECT_TRUE(near(pixel(img, 135, 160), 0, 0, 255)) << "released: its own sprite again";
}

TEST_F(CanvasLayerTest, TextDrawsInsideItsRectangleInItsColour) {
  build(scene(canvas("Canvas", 0,
                     R"({"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [900, 300]},
                         {"type": "Text", "text": "LEVEL 1", "fontSize": 150, "alignment": "MiddleCenter", "color": "#ffff00"}]})")));
  Image img = draw();
  // The label spans x 15..165 and y 135..185 on the screen.
  int inside = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Rgba8 c = pixel(img, x, y);
      if (c.r < 150 || c.g < 150 || c.b > 80) continue;  // yellow-ish text pixels only
      bool in = x >= 15 && x <= 165 && y >= 135 && y <= 185;
      (in ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  get<ui::Text>("/Canvas/Label").text = "";
  EXPECT_TRUE(near(pixel(draw(), 90, 160), 0, 0, 0)) << "an empty label draws nothing";
}

TEST_F(CanvasLayerTest, ScrollContentIsClippedToItsViewport) {
  // A 600 x 600 viewport holding a content list with a 1200-unit tall child.
  std::string content = R"({"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [600, 1200]},
                              {"type": "ScrollContent", "fitContent": false}], "children": [)" +
                        image("Tall", 0, 0, 600, 1200, "#00ff00") + "]}";
  build(scene(canvas("Canvas", 0, image("Viewport", 0, 0, 600, 600, "#202020", "", content))));
  Image img = draw();
  EXPECT_TRUE(near(pixel(img, 90, 160), 0, 255, 0)) << "inside the viewport";
  EXPECT_TRUE(near(pixel(img, 90, 60), 0, 0, 0)) << "below the viewport the tall child is cut off";
  EXPECT_TRUE(near(pixel(img, 90, 260), 0, 0, 0)) << "and above it";
}

TEST_F(CanvasLayerTest, CanvasesWithAHigherSortingOrderDrawOnTop) {
  build(scene(canvas("Top", 5, image("Blue", 0, 0, 600, 600, "#0000ff")) + "," +
              canvas("Bottom", 0, image("Red", 0, 0, 900, 900, "#ff0000"))));
  Image img = draw();
  EXPECT_TRUE(near(pixel(img, 90, 160), 0, 0, 255));
  EXPECT_TRUE(near(pixel(img, 90, 100), 255, 0, 0));
  get<ui::Canvas>("/Top").sortingOrder = -1;
  EXPECT_TRUE(near(pixel(draw(), 90, 160), 255, 0, 0));
}

TEST_F(CanvasLayerTest, RawImagesShowTheirTexturesUvRect) {
  build(scene(canvas("Canvas", 0, R"({"name": "Raw", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]},
                                     {"type": "RawImage", "uvRect": [0.5, 0, 0.5, 1]}]})")));
  // Left half red, right half green: the uv rect shows only the green half.
  std::vector<std::uint8_t> px(4 * 1 * 4, 0);
  for (int x = 0; x < 4; ++x) px[x * 4 + (x < 2 ? 0 : 1)] = 255, px[x * 4 + 3] = 255;
  get<ui::RawImage>("/Canvas/Raw").texture = std::make_shared<Texture>("halves", 4, 1, std::move(px));
  Image img = draw();
  EXPECT_TRUE(near(pixel(img, 70, 160), 0, 255, 0, 20));
  EXPECT_TRUE(near(pixel(img, 110, 160), 0, 255, 0, 20));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// With the shipped content: a label that names no font is drawn in the content's default font, a
// label's own font stays its own, and both have the content's fallback for what they lack.
TEST(CanvasLayerFonts, LabelsGetTheContentsDefaultFontUnlessTheyNameOneAndAlwaysItsFallback) {
  Engine e(EngineConfig{.contentRoot = KA_CONTENT_DIR});
  e.input().screenWidth = 180;
  e.input().screenHeight = 320;
  ui::installUi(e);
  SceneDocument doc = SceneLoader::parseText(
      R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
           {"name": "Plain", "components": [{"type": "RectTransform", "sizeDelta": [600, 100]}, {"type": "Text", "text": "Level 关卡"}]},
           {"name": "Own", "components": [{"type": "RectTransform", "sizeDelta": [600, 100]},
                                          {"type": "Text", "text": "关卡", "font": "wqy-microhei"}]}]}]})",
      "inline.json");
  SceneLoader::build(e, doc, e.activeScene(), nullptr);
  GlContext context(GlContextDef{.mode = ContextMode::Headless, .width = 180, .height = 320});
  Renderer renderer(context, RendererSettings{.font = ::test::contentFont()});
  CanvasLayer layer;
  RenderList list;
  layer.gather(e, list, renderer);
  ASSERT_EQ(list.canvas().size(), 2u);
  const TextStyle& plain = list.text(list.canvas()[0].index).style;
  const TextStyle& own = list.text(list.canvas()[1].index).style;
  ASSERT_TRUE(plain.font && plain.fallback && own.font && own.fallback);
  EXPECT_NE(plain.font->key.find("fonts/DejaVuSans.ttf"), std::string::npos) << plain.font->key;
  EXPECT_NE(plain.fallback->key.find("fonts/wqy-microhei.ttc"), std::string::npos) << plain.fallback->key;
  EXPECT_EQ(own.font->key, plain.fallback->key);
  EXPECT_TRUE(plain.font->bytes && !plain.font->bytes->empty()) << "read through the content's files, as from the archive";
  // Drawing them opens each font once, beside the renderer's own.
  renderer.render(list);
  EXPECT_EQ(renderer.fonts().size(), 3);
}

}  // namespace
}  // namespace engine
