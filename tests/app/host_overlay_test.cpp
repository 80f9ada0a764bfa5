// The desktop host's stand-ins, drawn over whatever the game's canvas shows.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "engine/host/desktop_host.h"
#include "engine/host/host_bridge.h"
#include "game/platform/host_methods.h"

namespace app::testing {
namespace {

class HostOverlayTest : public ViewTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base returns only from the base; without this check the lines below
    // would use a null run.
    ASSERT_NO_FATAL_FAILURE(ViewTest::SetUp());
    auto h = std::make_unique<engine::DesktopHost>(game::desktopHostTable(), engine::DesktopHostSettings{}, run->log());
    // Taken before the move below gives the host away; the pointer does not own it and must not be
    // used once run is gone.
    host = h.get();
    engine::HostBridge::install(*run, std::move(h));
    // The game's canvas: the whole screen in one bright green.
    build(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 100}],
              "children": [{"name": "Page", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                            "sizeDelta": [0, 0]}, {"type": "Image", "color": "#00ff00"}]}]}]})");
  }
  void call(const char* method, std::vector<engine::HostArg> args = {}) { host->callStatic({"", method, std::move(args)}); }
  static bool green(engine::Rgba8 c) { return near(c, 0, 255, 0, 10); }
  // Pixels of a horizontal line that are not the page's green.
  static int notGreen(const engine::Image& img, int y) {
    int n = 0;
    // Adds 1 for each differing pixel, so kW means the whole row is covered and 0 means it is
    // untouched.
    for (int x = 0; x < kW; ++x) n += !green(pixel(img, x, y));
    return n;
  }
  engine::DesktopHost* host = nullptr;
};

TEST_F(HostOverlayTest, TheBannerIsAStripAtTheBottomWhileItShows) {
  engine::Rect strip = HostOverlay::bannerRect({kW, kH});
  // The row is green before the call, which shows that the banner is what changes it.
  EXPECT_EQ(notGreen(draw(), 5), 0);
  call("showBanner");
  engine::Image img = draw();
  EXPECT_EQ(notGreen(img, 3), kW) << "the strip spans the bottom, over the game's canvas";
  EXPECT_EQ(notGreen(img, static_cast<int>(strip.yMax()) + 3), 0) << "and no higher";
  call("hideBanner");
  EXPECT_EQ(notGreen(draw(), 3), 0);
}

TEST_F(HostOverlayTest, AToastShowsForAboutTwoSeconds) {
  call("androidToast", {"视频未准备好"});
  engine::Image img = draw();
  int marked = 0;
  // Each row counts once however many of its pixels differ, so marked is the toast's height in
  // rows, not its area.
  for (int y = 0; y < kH / 2; ++y) marked += notGreen(img, y) > 0;
  EXPECT_GT(marked, 5) << "a pill with the text in the lower half";
  // 1.5 s and then 0.6 s make 2.1 s, so the two checks fall on either side of the two-second limit
  // without waiting in real time.
  host->update(1.5);
  EXPECT_FALSE(host->view().toast.empty());
  host->update(0.6);
  img = draw();
  marked = 0;
  for (int y = 0; y < kH; ++y) marked += notGreen(img, y) > 0;
  EXPECT_EQ(marked, 0) << "gone after two seconds";
}

TEST_F(HostOverlayTest, AStorePageNoticeIsACardInTheMiddleUntilItsTimeRunsOut) {
  call("more");
  ASSERT_FALSE(HostOverlay::covering(*run)) << "the notice leaves the game playable";
  engine::Image img = draw();
  int light = 0;
  // Counts near-white pixels along the middle row; looking for the card's colour, not just for a
  // lack of green, is what tells it from a dark toast.
  for (int x = 0; x < kW; ++x) light += near(pixel(img, x, kH / 2), 245, 247, 255, 12);
  EXPECT_GT(light, 20) << "a light card over the middle of the game (unlike the dark toast)";
  EXPECT_TRUE(green(pixel(img, 2, kH / 2)) && green(pixel(img, kW - 3, kH / 2))) << "narrower than the screen";
  EXPECT_EQ(notGreen(img, 5), 0) << "and neither top nor bottom is touched";
  EXPECT_EQ(notGreen(img, kH - 5), 0);
  host->update(1.5);
  EXPECT_GT(notGreen(draw(), kH / 2), 20) << "still there after 1.5 s";
  host->update(0.6);
  EXPECT_EQ(notGreen(draw(), kH / 2), 0) << "gone after two seconds";

  // A toast does not reach the middle, so the two cannot be mistaken for each other.
  call("androidToast", {"hello"});
  EXPECT_EQ(notGreen(draw(), kH / 2), 0);
}

TEST_F(HostOverlayTest, StandInsCoverTheGameWithACloseButtonAndAVideoCountsDown) {
  struct Case {
    const char* method;
    bool dark;  // a video covers everything in near black; an interstitial dims around a card
  };
  for (const Case& c : {Case{"showInsert", false}, Case{"showVideo", true}, Case{"FullScreenVideo", true}}) {
    SCOPED_TRACE(c.method);
    call(c.method);
    ASSERT_TRUE(HostOverlay::covering(*run));
    engine::Image img = draw();
    for (int y : {10, kH / 2, kH - 10}) EXPECT_EQ(notGreen(img, y), kW) << "the game is covered at row " << y;
    // The corner tells the two kinds apart: outside the card an interstitial leaves green between
    // 41 and 119, while a video stays below 30.
    engine::Rgba8 corner = pixel(img, 2, 2);
    if (c.dark)
      EXPECT_LT(corner.g, 30);
    else
      EXPECT_TRUE(corner.g > 40 && corner.g < 120) << "dimmed green: " << int(corner.g);
    engine::Rect close = HostOverlay::closeButtonRect({kW, kH});
    // Samples two pixels in from the button's lower left corner, inside its edge and away from its
    // middle.
    engine::Rgba8 button = pixel(img, static_cast<int>(close.x) + 2, static_cast<int>(close.y) + 2);
    EXPECT_GT(button.r, 150) << "a light close button";
    host->closeStandIn();
    EXPECT_FALSE(HostOverlay::covering(*run));
    EXPECT_EQ(notGreen(draw(), kH / 2), 0);
  }

  // The countdown: the figures change as the video plays.
  call("showVideo");
  engine::Image three = draw();
  // Any span of 1.2 s crosses a whole second, so a countdown in seconds must have changed its
  // figure by then.
  host->update(1.2);
  engine::Image two = draw();
  int changed = 0;
  // Compares the two images pixel by pixel; the wide tolerance of 30 ignores slight changes of
  // shade, so what is counted is figures drawn or removed.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) changed += !near(pixel(three, x, y), pixel(two, x, y).r, pixel(two, x, y).g, pixel(two, x, y).b, 30);
  EXPECT_GT(changed, 20);
}

}  // namespace
}  // namespace app::testing
