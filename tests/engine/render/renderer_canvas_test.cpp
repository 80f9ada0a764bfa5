// The canvas layer (sprites, solid quads, clips, text) and screenshots, on real frames.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>

#include "render_fixture.h"

namespace engine::test {
namespace {

// 0.1 * 255 = 25.5, which reads back as about 26, the value the background checks use.
constexpr Color kClear{0.1f, 0.1f, 0.1f, 1};

// 8x8 texture in four colours, rows top first: red | green over blue | white.
std::shared_ptr<Texture> quadrants() {
  std::vector<std::uint8_t> px(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Four bytes per pixel, row by row: x 5, y 1 starts at byte (8 + 5) * 4 = 52.
      std::uint8_t* p = &px[(y * 8 + x) * 4];
      bool right = x >= 4, bottom = y >= 4;
      Rgba8 c = !bottom ? (right ? Rgba8{0, 255, 0, 255} : Rgba8{255, 0, 0, 255})
                        : (right ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 255, 255});
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return std::make_shared<Texture>("quadrants", 8, 8, std::move(px));
}

// Canvas y runs up from the bottom; image rows run down from the top.
int row(float canvasY, int height = 320) { return height - 1 - static_cast<int>(canvasY); }

class CanvasTest : public RenderTest {
 protected:
  void SetUp() override {
    // FAIL in the base class merely returns from open(), so it has to be checked for here. A fatal
    // failure in SetUp also keeps the test body from running with a null renderer.
    ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
    list.clearColor = kClear;
  }
  bool background(Rgba8 c) const { return near(c, 26, 26, 26, 2); }
  // Tests with several cases clear and refill this list; clear() must keep clearColor, as later
  // cases still expect the same background.
  RenderList list;
};

TEST_F(CanvasTest, SpritesShowTheirTextureTheRightWayUpAndWhereTheyArePut) {
  auto tex = quadrants();
  auto whole = Sprite::wholeTexture(tex);
  Sprite bottomLeft("bl", tex, {0, 0, 4, 4}, {0.5f, 0.5f});  // pixel rect, origin bottom-left
  struct Probe {
    float x, y;  // canvas
    Rgba8 want;
  };
  const Rgba8 R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
  struct Case {
    const char* what;
    // Not owned: the sprites are locals declared above and outlive the table.
    const Sprite* sprite;
    float rotation;
    std::vector<Probe> probes;
  };
  // The quad spans x 40..120, y 100..180 on the canvas.
  const Case cases[] = {
      {"whole texture", whole.get(), 0, {{60, 160, R}, {100, 160, G}, {60, 120, B}, {100, 120, W}}},
      {"quarter turn counter-clockwise", whole.get(), 90, {{60, 160, G}, {100, 160, W}, {60, 120, R}, {100, 120, B}}},
      {"sub-rect of the texture", &bottomLeft, 0, {{52, 112, B}, {108, 168, B}, {80, 140, B}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.clear();
    // The square covers the same area after a quarter turn just because it turns about its middle,
    // (80, 140). Counter-clockwise, the top-right corner moves to the top left, so green is
    // expected at (60, 160).
    list.drawSprite(*c.sprite, {40, 100, 80, 80}, {}, c.rotation);
    Image img = frame(list);
    for (const Probe& p : c.probes) {
      // Canvas y 160 is image row 319 - 160 = 159.
      Rgba8 got = img.at(static_cast<int>(p.x), row(p.y));
      EXPECT_TRUE(near(got, p.want.r, p.want.g, p.want.b, 6))
          << "at " << p.x << "," << p.y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
    }
    // One point 5 pixels beyond each of the four edges.
    for (auto [x, y] : {std::pair{35.0f, 140.0f}, {125, 140}, {80, 95}, {80, 185}})
      EXPECT_TRUE(background(img.at(static_cast<int>(x), row(y)))) << "outside at " << x << "," << y;
  }
}

TEST_F(CanvasTest, TintMultipliesAndAlphaBlends) {
  auto tex = quadrants();
  list.drawRect({0, 0, 180, 320}, {0, 0, 1, 1});
  // The texture rect counts from the bottom left, so it picks the lower right quarter. White times
  // (1, 0, 1) is magenta, and being opaque it hides the blue.
  list.drawTexture(tex, {40, 100, 80, 80}, {0.5f, 0, 0.5f, 0.5f}, {1, 0, 1, 1});  // white quadrant, tinted
  // Half red over blue: 255 * 0.5 gives about 128 in both red and blue.
  list.drawRect({0, 0, 20, 20}, {1, 0, 0, 0.5f});
  Image img = frame(list);
  EXPECT_TRUE(near(img.at(80, row(140)), 255, 0, 255));
  EXPECT_TRUE(near(img.at(10, row(10)), 128, 0, 128, 3));
}

TEST_F(CanvasTest, ClipRectsLimitDrawingAndNest) {
  list.pushClip({20, 20, 100, 100});
  list.pushClip({60, 60, 200, 200});  // intersects to x 60..120, y 60..120
  list.drawRect({0, 0, 180, 320}, {1, 1, 0, 1});
  list.popClip();
  // Half green under the outer clip alone. Over yellow, red falls to 128 and green stays 255; over
  // the background of 26, red and blue become 13 and green 13 + 128 = 141.
  list.drawRect({0, 0, 180, 320}, {0, 1, 0, 0.5f});
  list.popClip();
  list.popClip();  // unmatched: ignored
  list.drawRect({150, 290, 10, 10}, {1, 0, 0, 1});
  Image img = frame(list);
  EXPECT_TRUE(near(img.at(90, row(90)), 128, 255, 0, 3)) << "inside both clips";
  EXPECT_TRUE(near(img.at(40, row(40)), 13, 141, 13, 3)) << "inside the outer clip only";
  EXPECT_TRUE(background(img.at(10, row(10))));
  // x 130 lies inside the second clip's own rect but past the outer one's edge at 120, so it shows
  // that clips intersect and do not replace each other.
  EXPECT_TRUE(background(img.at(130, row(90))));
  EXPECT_TRUE(near(img.at(155, row(295)), 255, 0, 0)) << "after the clips, drawing is free again";
}

TEST_F(CanvasTest, QuadsBatchByTextureInOrder) {
  auto a = quadrants(), b = quadrants();
  struct Case {
    const char* what;
    std::function<void(RenderList&)> fill;
    int draws;
  };
  const Case cases[] = {
      {"forty solid quads", [](RenderList& l) { for (int i = 0; i < 40; ++i) l.drawRect({i * 4.0f, 0, 4, 4}, {1, 0, 0, 1}); }, 1},
      {"one texture with solid quads between",
       [&](RenderList& l) {
         // Twenty quads in one draw: a solid quad must not end the batch of the texture in use.
         for (int i = 0; i < 10; ++i) {
           l.drawTexture(a, {i * 10.0f, 0, 8, 8});
           l.drawRect({i * 10.0f, 20, 8, 8}, {1, 1, 1, 1});
         }
       },
       1},
      {"alternating textures", [&](RenderList& l) { for (int i = 0; i < 4; ++i) l.drawTexture(i % 2 ? b : a, {i * 10.0f, 0, 8, 8}); }, 4},
      {"a clip splits a batch",
       [](RenderList& l) {
         // Same colour and no texture throughout, so the change of clip is the one reason for
         // three draws.
         l.drawRect({0, 0, 4, 4}, {1, 0, 0, 1});
         l.pushClip({0, 0, 50, 50});
         l.drawRect({10, 0, 4, 4}, {1, 0, 0, 1});
         l.popClip();
         l.drawRect({20, 0, 4, 4}, {1, 0, 0, 1});
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.clear();
    c.fill(list);
    // The image is not needed; rendering is what fills in the stats.
    frame(list);
    EXPECT_EQ(renderer->stats().drawCalls, c.draws);
  }
  // Counts the last frame alone: three quads of two triangles each.
  EXPECT_EQ(renderer->stats().triangles, 6);
}

// Bounding box of the pixels that are not background.
struct Ink {
  int count = 0, outside = 0;
  // Starting values beyond any image size, so the first pixel found sets all four limits.
  int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;  // canvas pixels
};

Ink inkIn(const Image& img, Rect r, Rgba8 bg) {
  Ink ink;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Rgba8 c = img.at(x, y);
      if (near(c, bg.r, bg.g, bg.b, 2)) continue;
      // Converts the image row to canvas y, the reverse of row().
      int cy = img.height - 1 - y;
      // The right and top edges are exclusive, so a rect at x 20 with width 140 holds columns 20
      // to 159.
      bool inside = x >= r.x && x < r.xMax() && cy >= r.y && cy < r.yMax();
      if (!inside) {
        // Stray pixels are counted but do not widen the box, which describes the ink inside the
        // rect.
        ++ink.outside;
        continue;
      }
      ++ink.count;
      ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, cy), ink.maxY = std::max(ink.maxY, cy);
    }
  return ink;
}

TEST_F(CanvasTest, LatinAndCjkTextDrawInsideTheirRectOnly) {
  const Rgba8 bg{26, 26, 26, 255};
  struct Case {
    const char* text;
    Rect rect;
  };
  const Case cases[] = {
      {"Level 1-20", {20, 200, 140, 40}},
      {"\u5173\u5361\u5F00\u59CB", {20, 60, 140, 40}},  // 关卡开始
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    list.clear();
    list.drawText(c.text, c.rect, {.size = 24, .color = {1, 1, 1, 1}, .hAlign = HAlign::Center, .vAlign = VAlign::Middle});
    Image img = frame(list);
    Ink ink = inkIn(img, c.rect, bg);
    // Guards the checks below: with no ink the box would keep its starting values.
    EXPECT_GT(ink.count, 60);
    EXPECT_EQ(ink.outside, 0);
    // Centred: the ink's middle lies near the rect's middle.
    EXPECT_NEAR((ink.minX + ink.maxX) / 2.0f, c.rect.center().x, 4);
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0f, c.rect.center().y, 6);
    Vec2 size = renderer->measureText(c.text, 24);
    // Both end columns belong to the ink, hence the + 1 on the left; the one on the right allows
    // for a partly covered pixel.
    EXPECT_LE(ink.maxX - ink.minX + 1, size.x + 1);
    // The lower bound catches a measured width far larger than what is drawn.
    EXPECT_GT(ink.maxX - ink.minX, size.x * 0.7f);
  }
}

TEST_F(CanvasTest, GlyphsAreTheRightWayUpAndNotMirrored) {
  // An "L": the stem on the left, the foot along the bottom.
  Rect r{40, 100, 100, 100};
  list.drawText("L", r, {.size = 64, .color = {1, 1, 1, 1}});
  Image img = frame(list);
  Ink ink = inkIn(img, r, {26, 26, 26, 255});
  ASSERT_GT(ink.count, 100);
  // Counts the bright pixels of one canvas row across the ink's width.
  auto widthOfRow = [&](int canvasY) {
    int n = 0;
    for (int x = ink.minX; x <= ink.maxX; ++x) n += img.at(x, row(static_cast<float>(canvasY))).r > 128;
    return n;
  };
  // Two pixels in from each end, away from the soft glyph edges. Upside down, the narrow stem
  // would be at the bottom and the comparison would fail.
  int foot = widthOfRow(ink.minY + 2), top = widthOfRow(ink.maxY - 2);
  EXPECT_GT(foot, 2 * top) << "foot " << foot << ", top " << top;
  // Mirrored, the stem would be at maxX and this spot near the top would be dark.
  EXPECT_GT(img.at(ink.minX + 2, row(static_cast<float>(ink.maxY - 2))).r, 128) << "the stem is on the left";
}

TEST_F(CanvasTest, TextAlignsAndWrapsInsideItsRect) {
  const Rgba8 bg{26, 26, 26, 255};
  Rect r{10, 100, 160, 120};
  struct Case {
    HAlign h;
    VAlign v;
    bool wrap;
    const char* text;
  };
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, false, "Lv 7"},
      {HAlign::Right, VAlign::Bottom, false, "Lv 7"},
      {HAlign::Center, VAlign::Top, true, "Tap to punch the whole crowd down"},
  };
  // Kept past the loop, since each case has its own limits to meet.
  Ink left, right, wrapped;
  for (const Case& c : cases) {
    list.clear();
    list.drawText(c.text, r, {.size = 20, .color = {1, 1, 0, 1}, .hAlign = c.h, .vAlign = c.v, .wrap = c.wrap});
    Ink ink = inkIn(frame(list), r, bg);
    EXPECT_EQ(ink.outside, 0) << c.text;
    (c.h == HAlign::Left ? left : c.h == HAlign::Right ? right : wrapped) = ink;
  }
  // The rect spans x 10 to 170 and y 100 to 220, so the ink must start before x 14 here and reach
  // above y 212 in the next check.
  EXPECT_LT(left.minX, r.x + 4);
  EXPECT_GT(left.maxY, r.yMax() - 8);
  EXPECT_GT(right.maxX, r.xMax() - 4);
  EXPECT_LT(right.minY, r.y + 8);
  // At size 20 a single line's ink cannot be more than 40 pixels tall.
  EXPECT_GT(wrapped.maxY - wrapped.minY, 40) << "wrapped onto several lines";
  // Confirms the premise: if the text fitted in 160 pixels, wrapping would not be tested.
  EXPECT_GT(renderer->measureText("Tap to punch the whole crowd down", 20).x, r.width) << "it would not fit on one";
}

TEST_F(CanvasTest, AScreenshotIsAPngOfTheWindow) {
  auto dir = std::filesystem::temp_directory_path() / ("ka_shot_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  list.drawRect({0, 0, 90, 320}, {1, 0, 0, 1});
  // Rendered without frame(), so the screenshot is taken before any other read of the pixels.
  renderer->render(list);
  auto file = dir / "frame.png";
  renderer->saveScreenshot(file);
  Image live = renderer->readPixels();
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels gives the same RGBA layout as readPixels, so the bytes can be compared
  // directly.
  unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, 180);
  EXPECT_EQ(h, 320);
  EXPECT_TRUE(std::equal(live.rgba.begin(), live.rgba.end(), px));
  EXPECT_EQ(px[0], 255) << "top-left pixel is red";
  // Column 179 is the last of the top row; red covers columns 0 to 89.
  EXPECT_EQ(px[(0 * 180 + 179) * 4], 26) << "top-right is the clear colour";
  stbi_image_free(px);
  // No temporary file may stay beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(dir / "frame.png.tmp"));
  // Missing parent folders are not created; the save throws.
  EXPECT_THROW(renderer->saveScreenshot(dir / "no" / "such" / "folder.png"), ImageWriteError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::test
