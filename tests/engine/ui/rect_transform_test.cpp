/*
 * Lays out small canvas scenes and checks where each rectangle lands in world space. A scene is
 * inline JSON that UiWorld builds into an engine, after which the test fetches components by path
 * and compares sizes, corners or positions with values worked out by hand. The default screen is
 * 1080 x 1920, where one canvas unit is one pixel, so most expected numbers are plain sums from
 * the centre (540, 960) with y pointing up. Some tests run a frame so that the layout pass sees a
 * changed screen or setting; others read straight after a change, because the new value has to be
 * there without one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_content.h"
#include "engine/ui/slider.h"
#include "ui_test_support.h"

using namespace engine;
using namespace engine::ui;
using engine::ui::testing::UiWorld;

namespace {

// A root canvas with whatever children the test writes.
std::string canvasWith(const std::string& children) {
  // The text of children is pasted straight into a JSON array, so it must be zero or more objects
  // separated by commas. The closing part ends the children, the canvas object, the object list
  // and the document in that order. Every path in a scene made here starts with /Canvas.
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
             "children": [)" + children + "]}]}";
}

// Corners are compared by index, so want must list them in worldCorners() order: bottom-left,
// top-left, top-right, bottom-right of the rectangle itself. The tolerance of a thousandth of a
// unit absorbs float rounding, and a failed corner doesn't stop the others from being reported.
void expectCorners(RectTransform& rt, std::array<Vec3, 4> want) {
  std::array<Vec3, 4> got = rt.worldCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "corner " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "corner " << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-3) << "corner " << i;
  }
}

// The screen canvas's world space is screen pixels from the bottom-left at every scale.
TEST(CanvasScale, MatchesTheScreenWidthByDefaultAndTheHeightOnRequest) {
  // scale is screen pixels per canvas unit and size is the screen divided by it: 540 x 960 at 0.5
  // gives 1080 x 1920. With match 0 the scale is the width over 1080, with match 1 it is the
  // height over 1920.
  struct Case {
    int w, h;
    float match;
    float scale;
    Vec2 size;
  } cases[] = {
      {1080, 1920, 0, 1, {1080, 1920}},
      {540, 960, 0, 0.5f, {1080, 1920}},
      {1080, 2340, 0, 1, {1080, 2340}},     // a taller phone: more height, same width
      {1536, 2048, 0, 1536.0f / 1080, {1080, 1440}},
      {1080, 2340, 1, 2340.0f / 1920, {1080 * 1920.0f / 2340, 1920}},
      {2160, 1920, 0.5f, std::sqrt(2.0f), {2160 / std::sqrt(2.0f), 1920 / std::sqrt(2.0f)}},
  };
  // The last case separates a geometric blend from a plain average. Its width ratio is 2160 / 1080
  // = 2 and its height ratio is 1920 / 1920 = 1, and halfway between them the scale must be the
  // square root of 2, about 1.414, where an average would give 1.5.
  for (const Case& c : cases) {
    UiWorld w(c.w, c.h);
    w.build(canvasWith(R"({"name": "Full", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                            "sizeDelta": [0, 0]}]})"));
    Canvas& canvas = w.get<Canvas>("/Canvas");
    canvas.matchWidthOrHeight = c.match;
    w.e->frame(0);  // the layout pass places the canvas for its new match
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4);
    EXPECT_NEAR(canvas.size().x, c.size.x, 1e-2);
    EXPECT_NEAR(canvas.size().y, c.size.y, 1e-2);
    Vec2 root = w.get<RectTransform>("/Canvas").size();
    EXPECT_NEAR(root.x, c.size.x, 1e-2) << "the canvas's own rectangle is the canvas size";
    EXPECT_NEAR(root.y, c.size.y, 1e-2);
    // The stretched child must cover the whole screen in pixels at every scale. At 1536 x 2048 the
    // canvas is 1080 x 1440 units, and times 1.4222 that is the screen size again.
    float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    expectCorners(w.get<RectTransform>("/Canvas/Full"), {{{0, 0, 0}, {0, H, 0}, {W, H, 0}, {W, 0, 0}}});
  }
}

TEST(RectTransformCorners, FollowAnchorsPivotSizeAndPosition) {
  UiWorld w;
  w.build(canvasWith(R"(
    {"name": "Centred", "components": [{"type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [10, 20]}]},
    {"name": "Inset", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -40]}]},
    {"name": "TopRight", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                          "pivot": [1, 1], "sizeDelta": [100, 50], "anchoredPosition": [-5, -5]}],
     "children": [{"name": "Half", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1],
                                                   "pivot": [0, 0], "sizeDelta": [0, 0]}]}]}
  )"));
  // bottom-left, top-left, top-right, bottom-right, in screen pixels: the canvas's centre is the
  // screen's (540, 960)
  expectCorners(w.get<RectTransform>("/Canvas/Centred"), {{{450, 930, 0}, {450, 1030, 0}, {650, 1030, 0}, {650, 930, 0}}});
  // A stretched rectangle's size is the span between its anchors plus sizeDelta, so 1080 - 20 and
  // 1920 - 40. The negative delta is shared by both sides through the centred pivot, which leaves
  // margins of 10 and 20 in the corners below.
  EXPECT_EQ(w.get<RectTransform>("/Canvas/Inset").size(), Vec2(1060, 1880));
  expectCorners(w.get<RectTransform>("/Canvas/Inset"), {{{10, 20, 0}, {10, 1900, 0}, {1070, 1900, 0}, {1070, 20, 0}}});
  // Both anchors and the pivot are the top-right corner, so that corner lands at (1080 - 5, 1920 -
  // 5) = (1075, 1915) and the 100 x 50 size extends left and down from it.
  expectCorners(w.get<RectTransform>("/Canvas/TopRight"), {{{975, 1865, 0}, {975, 1915, 0}, {1075, 1915, 0}, {1075, 1865, 0}}});
  // The anchors are fractions of the parent, not of the canvas: half of 100 wide and all of 50
  // high, starting at the parent's bottom-left corner (975, 1865).
  expectCorners(w.get<RectTransform>("/Canvas/TopRight/Half"), {{{975, 1865, 0}, {975, 1915, 0}, {1025, 1915, 0}, {1025, 1865, 0}}});
  // rect() is measured from the pivot. With the pivot at the top-right corner, the rectangle
  // starts at minus its own width and height.
  EXPECT_EQ(w.get<RectTransform>("/Canvas/TopRight").rect(), (Rect{-100, -50, 100, 50}));
}

// The corner order belongs to the rectangle, not to the screen. After the quarter turn the first
// corner, still called bottom-left, is the lower right one on screen at (665, 860), and the third,
// (100, 25) before the turn, ends at (615, 1060).
TEST(RectTransformCorners, CarryTheTransformsRotationAndScale) {
  UiWorld w;
  w.build(canvasWith(R"(
    {"name": "Turned", "transform": {"rotation": [0, 0, 90], "scale": [2, 1, 1]},
     "components": [{"type": "RectTransform", "sizeDelta": [100, 50], "anchoredPosition": [100, 0]}]}
  )"));
  // 2x wide, then a quarter turn counter-clockwise about z: the bottom-left corner (-100, -25)
  // of the scaled rectangle ends up at (25, -100) around the pivot, 100 right of the screen's
  // centre.
  expectCorners(w.get<RectTransform>("/Canvas/Turned"),
                {{{665, 860, 0}, {615, 860, 0}, {615, 1060, 0}, {665, 1060, 0}}});
}

TEST(RectTransformPosition, AdoptsOutsideMovesAndKeepsAnchorsWhenTheParentResizes) {
  UiWorld w;
  w.build(canvasWith(R"(
    {"name": "Top", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                                     "sizeDelta": [100, 100], "anchoredPosition": [0, -100]}]}
  )"));
  RectTransform& top = w.get<RectTransform>("/Canvas/Top");
  // The local position counts from the canvas's centre. The top edge is 960 above it, and the
  // anchored offset of -100 brings the rectangle to 860.
  EXPECT_EQ(top.transform().localPosition(), Vec3(0, 860, 0));

  // Code that knows only transforms (the aim marker) places the rectangle directly.
  top.transform().setLocalPosition({30, 700, 5});
  // Reading the anchored position has to adopt the move and not put the rectangle back: 700 is 260
  // below the top edge at 960, hence -260. Depth has no place in a two-dimensional anchored
  // position, so the 5 must survive in the transform, which the next line checks.
  EXPECT_EQ(top.anchoredPosition(), Vec2(30, -260));
  EXPECT_EQ(top.transform().localPosition(), Vec3(30, 700, 5));

  // A taller screen makes a taller canvas; the top-anchored rectangle moves with the top edge.
  w.e->input().screenHeight = 2340;
  // The width is still 1080, so the scale stays 1 and the canvas becomes 2340 high with its top
  // edge 1170 above the centre. The adopted offset of -260 then gives 910.
  w.e->frame(1.0 / 60);
  EXPECT_EQ(top.transform().localPosition(), Vec3(30, 1170 - 260, 5));
  EXPECT_EQ(top.anchoredPosition(), Vec2(30, -260));
}

TEST(ScreenMapping, MapsScreenPixelsIntoLocalRectanglesThroughTheCanvasCamera) {
  UiWorld w(540, 960);  // half-size screen: two canvas units per pixel
  w.build(canvasWith(R"(
    {"name": "Box", "components": [{"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [100, -300]}]}
  )"));
  RectTransform& canvas = w.get<RectTransform>("/Canvas");
  RectTransform& box = w.get<RectTransform>("/Canvas/Box");
  struct Case {
    Vec2 screen;
    RectTransform* rect;
    Vec2 local;
  } cases[] = {
      {{270, 480}, &canvas, {0, 0}},
      {{0, 0}, &canvas, {-540, -960}},
      {{540, 960}, &canvas, {540, 960}},
      {{320, 330}, &box, {0, 0}},       // the box's pivot: canvas (100, -300)
      {{370, 380}, &box, {100, 100}},   // its top-right corner
  };
  // To trace one case: pixel (320, 330) is (50, -150) from the screen's centre, which doubles to
  // (100, -300) canvas units. That is the box's pivot, so its local point is (0, 0).
  for (const Case& c : cases) {
    Vec2 local;
    // Fatal on failure, because local would hold no meaningful point to compare.
    ASSERT_TRUE(screenPointToLocalPointInRectangle(*c.rect, c.screen, local));
    EXPECT_NEAR(local.x, c.local.x, 1e-3) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(local.y, c.local.y, 1e-3) << c.screen.x << "," << c.screen.y;
  }
  // One pixel right and up of the pivot is local (2, 2), well inside. The miss below is 51 pixels
  // to the right, which is 102 units against a half width of 100.
  EXPECT_TRUE(rectangleContainsScreenPoint(box, {321, 331}, w.get<Canvas>("/Canvas").camera()));
  EXPECT_FALSE(rectangleContainsScreenPoint(box, {371, 331}, w.get<Canvas>("/Canvas").camera()));
}

TEST(ScreenMapping, HoldsWhereverTheCanvasStandsInTheWorld) {
  UiWorld w;
  // Written out in full because canvasWith() can't give the canvas a transform of its own. The
  // expected pixels below are worked out without that position, rotation and scale, so they must
  // have no effect on where the box appears.
  w.build(R"({"objects": [{"name": "Canvas", "transform": {"position": [3, -2, 40], "rotation": [20, 30, 10], "scale": [0.01, 0.01, 0.01]},
              "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
              "children": [{"name": "Box", "components": [{"type": "RectTransform", "sizeDelta": [300, 100], "anchoredPosition": [-200, 400]}]}]}]})");
  RectTransform& box = w.get<RectTransform>("/Canvas/Box");
  CanvasCamera cam = w.get<Canvas>("/Canvas").camera();
  std::array<Vec3, 4> corners = box.worldCorners();
  // Each world corner projects to the screen pixel that maps back to that corner.
  Vec3 bl = cam.worldToScreenPoint(corners[0]);
  Vec3 tr = cam.worldToScreenPoint(corners[2]);
  // The box's centre is at pixel (540 - 200, 960 + 400) and its half size is (150, 50), so its
  // bottom-left corner is at (190, 1310) and its top-right at (490, 1410).
  EXPECT_NEAR(bl.x, 540 - 350, 1e-2);
  EXPECT_NEAR(bl.y, 960 + 350, 1e-2);
  EXPECT_NEAR(tr.x, 540 - 50, 1e-2);
  EXPECT_NEAR(tr.y, 960 + 450, 1e-2);
  Vec2 local;
  ASSERT_TRUE(screenPointToLocalPointInRectangle(box, {bl.x, bl.y}, cam, local));
  // The way back gives the corner measured from the box's centred pivot, minus half of 300 and
  // minus half of 100.
  EXPECT_NEAR(local.x, -150, 1e-2);
  EXPECT_NEAR(local.y, -50, 1e-2);
}

TEST(ImageNativeSize, TakesTheSpritesPixelSizeAndStaysAnchoredWhereItWas) {
  UiWorld w;
  w.build(canvasWith(R"(
    {"name": "Bg", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                   {"type": "Image"}]}
  )"));
  Image& bg = w.get<Image>("/Canvas/Bg");
  bg.setNativeSize();  // no sprite: nothing changes
  EXPECT_EQ(w.get<RectTransform>("/Canvas/Bg").size(), Vec2(1080, 1920));
  bg.sprite = std::make_shared<Sprite>("panel", std::make_shared<Texture>("panel", 640, 480), Rect{0, 0, 640, 480}, Vec2{0.5f, 0.5f});
  bg.setNativeSize();
  RectTransform& rt = w.get<RectTransform>("/Canvas/Bg");
  // The anchors have to close up to a point for this size to hold. Left stretched over the canvas,
  // they would add the canvas size to sizeDelta. Around the unchanged centre, 640 x 480 reaches
  // from 540 - 320 to 540 + 320 and from 960 - 240 to 960 + 240.
  EXPECT_EQ(rt.size(), Vec2(640, 480));
  EXPECT_EQ(rt.anchorMin(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(rt.anchorMax(), Vec2(0.5f, 0.5f));
  expectCorners(rt, {{{220, 720, 0}, {220, 1200, 0}, {860, 1200, 0}, {860, 720, 0}}});
}

TEST(SliderValue, IsClampedAndDrivesTheFill) {
  UiWorld w;
  w.build(canvasWith(R"(
    {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [400, 20]}, {"type": "Slider", "value": 3, "fillRect": "/Canvas/Bar/Fill"}],
     "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0]}]}]}
  )"));
  Slider& s = w.get<Slider>("/Canvas/Bar");
  RectTransform& fill = w.get<RectTransform>("/Canvas/Bar/Fill");
  EXPECT_EQ(s.value(), 1) << "a scene value above 1 is clamped";
  // The widths are 100, 0 and 200 in turn. The negative value in the middle empties the fill, and
  // the last one checks that it opens again from zero.
  for (float v : {0.25f, -1.0f, 0.5f}) {
    s.setValue(v);
    float want = std::fmin(1, std::fmax(0, v));
    EXPECT_EQ(s.value(), want);
    // No frame runs after setValue(), so the fill must already have its new width when it is read.
    EXPECT_NEAR(fill.size().x, 400 * want, 1e-3);
    EXPECT_NEAR(fill.worldCorners()[0].x, 540 - 200, 1e-3) << "the fill grows from the left edge";
  }
}

TEST(ScrollContentLayout, StacksActiveChildrenFromTheTopAndFitsItsHeight) {
  UiWorld w;
  w.build(canvasWith(R"(
    {"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [800, 0]},
                                        {"type": "ScrollContent", "spacing": 10, "paddingStart": 20, "paddingEnd": 5}],
     "children": [
       {"name": "A", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [600, 100]}]},
       {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [600, 999]}]},
       {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [400, 200], "pivot": [0, 0]}]},
       {"name": "C", "components": [{"type": "RectTransform", "sizeDelta": [600, 50]}]}
     ]}
  )"));
  w.e->frame(1.0 / 60);
  // Content's top edge is the screen's top (1920); children stack down from it.
  auto top = [&](const char* p) { return w.get<RectTransform>(p).worldCorners()[1]; };
  // A starts 20 below the top because of paddingStart. Its anchors stretch, yet its left edge is
  // 540 - 300, so its 600 x 100 counts as its size and isn't added to the content's width of 800.
  EXPECT_EQ(top("/Canvas/Content/A"), Vec3(240, 1900, 0));
  // A's height of 100 and the spacing of 10 bring this from 1900 to 1790. B's pivot is its own
  // bottom-left corner, yet it is centred like the others, at 540 - 200.
  EXPECT_EQ(top("/Canvas/Content/B"), Vec3(340, 1790, 0));
  EXPECT_EQ(top("/Canvas/Content/C"), Vec3(240, 1580, 0));
  // Paddings and active children with two gaps between the three of them, 395 in all. The hidden
  // child adds neither its 999 nor a gap.
  EXPECT_EQ(w.get<RectTransform>("/Canvas/Content").size(), Vec2(800, 20 + 100 + 10 + 200 + 10 + 50 + 5));

  // Showing the hidden child makes room for it at once.
  w.at("/Canvas/Content/Hidden").setActive(true);
  // The shown child takes its place between A and B, so B drops by its height of 999 plus one more
  // gap of 10.
  EXPECT_EQ(top("/Canvas/Content/B"), Vec3(340, 1790 - 1009, 0));
}

// The frame's layout pass hands each rectangle's size down the tree instead of asking up it for
// every child; placing everything again the general way (each rectangle asking up the tree) must
// move nothing, to the last bit, through stretching anchors, odd pivots, a plain object in
// between, a nested canvas and a fitted layout, and after the screen changes size.
TEST(RectTransformLayoutPass, PlacesEveryRectangleAsTheGeneralSyncDoes) {
  UiWorld w;
  // Most of these fractions have no exact binary form, so doing the same sums in another order
  // could round differently. Round values could hide such a difference.
  w.build(canvasWith(R"(
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0.1, 0.05], "anchorMax": [0.93, 0.71],
                                      "pivot": [0.3, 0.7], "sizeDelta": [-13.7, 21.3], "anchoredPosition": [3.3, -7.1]}],
     "children": [
       {"name": "Inner", "components": [{"type": "RectTransform", "anchorMin": [0.17, 0.2], "anchorMax": [0.83, 0.9],
                                         "pivot": [0.9, 0.1], "sizeDelta": [7.77, -3.1], "anchoredPosition": [1.1, 2.9]}],
        "children": [
          {"name": "Leaf", "components": [{"type": "RectTransform", "anchorMin": [0.33, 0.66], "anchorMax": [0.99, 0.67],
                                           "pivot": [0.123, 0.456], "sizeDelta": [11.1, 12.2], "anchoredPosition": [0.7, -0.3]}]}
        ]},
       {"name": "Plain", "components": [],
        "children": [{"name": "Orphan", "components": [{"type": "RectTransform", "sizeDelta": [33.3, 44.4], "anchoredPosition": [5.5, 6.6]}]}]},
       {"name": "Nested", "components": [{"type": "RectTransform", "anchorMin": [0.2, 0.3], "anchorMax": [0.7, 0.8], "pivot": [0.61, 0.39]},
                                          {"type": "Canvas"}],
        "children": [{"name": "InNested", "components": [{"type": "RectTransform", "anchorMin": [0.05, 0.15], "anchorMax": [0.85, 0.95], "pivot": [0.2, 0.8]}]}]},
       {"name": "List", "components": [{"type": "RectTransform", "anchorMin": [0.37, 1], "anchorMax": [0.77, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
                                        {"type": "ScrollContent", "spacing": 3.7, "paddingStart": 2.9, "paddingEnd": 1.3}],
        "children": [
          {"name": "Row1", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.3, 0.6], "sizeDelta": [-9.1, 41.3]}],
           "children": [{"name": "Cell", "components": [{"type": "RectTransform", "anchorMin": [0.1, 0.2], "anchorMax": [0.6, 0.9], "pivot": [0.77, 0.11]}]}]},
          {"name": "Row2", "components": [{"type": "RectTransform", "sizeDelta": [123.4, 56.7], "pivot": [0.1, 0.9]}]}
        ]}
     ]}
  )"));
  // Parents are listed before their children, which lets the loop below reach the deepest first by
  // walking backwards. Plain is left out because it has no RectTransform to sync.
  const char* paths[] = {"/Canvas/Panel", "/Canvas/Panel/Inner", "/Canvas/Panel/Inner/Leaf", "/Canvas/Panel/Plain/Orphan",
                         "/Canvas/Panel/Nested", "/Canvas/Panel/Nested/InNested", "/Canvas/Panel/List",
                         "/Canvas/Panel/List/Row1", "/Canvas/Panel/List/Row1/Cell", "/Canvas/Panel/List/Row2"};
  auto positions = [&] {
    std::vector<Vec3> out;
    for (const char* p : paths) out.push_back(w.at(p).transform().localPosition());
    return out;
  };
  // The first height is the one the world was built with, followed by a taller and a shorter
  // screen. The width stays at 1080, so the scale stays 1 and only the canvas height changes.
  for (int height : {1920, 2337, 1603}) {
    SCOPED_TRACE(height);
    w.e->input().screenHeight = height;
    w.e->frame(1.0 / 60);
    // Copied before any sync() call, since those calls write to the same transforms.
    std::vector<Vec3> pass = positions();
    // The deepest first, so that each one asks up a tree the general way before it is placed.
    for (int i = static_cast<int>(std::size(paths)) - 1; i >= 0; --i) w.get<RectTransform>(paths[i]).sync();
    std::vector<Vec3> general = positions();
    for (std::size_t i = 0; i < std::size(paths); ++i) {
      // Compares bytes, because == on floats would accept 0.0 against -0.0 and so miss a
      // difference in the bits.
      EXPECT_EQ(std::memcmp(&pass[i], &general[i], sizeof(Vec3)), 0)
          << paths[i] << ": " << pass[i].x << ", " << pass[i].y << " against " << general[i].x << ", " << general[i].y;
    }
  }
}

}  // namespace
