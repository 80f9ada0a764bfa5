// The native ad view: the rectangles it sends, the reply it parses, the pictures it loads.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ad_harness.h"
#include "engine/net/local_http_server.h"
#include "engine/net/web_downloads.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/platform/host_methods.h"
#include "game/game_run.h"
#include "game/platform/native_selfad.h"

namespace {

using game::Native_Selfad;
using game::testing::AdHarness;
using Lines = std::vector<std::string>;

// A 540 x 960 canvas on a 1080 x 1920 screen with one ad view: its frame (300 x 150 units,
// upper-left corner at world (40, 900)) holding the label, the logo and the click button.
struct NativeAdScene {
  // Must stay ahead of ads, which is initialised from it: members are built in the order they are
  // declared.
  AdHarness h;
  game::ADManager& ads = h.started();
  engine::SceneObject* canvas = nullptr;

  NativeAdScene() {
    canvas = &h.e().createObject("Canvas");
    canvas->addComponent<engine::ui::RectTransform>();
    canvas->addComponent<engine::ui::Canvas>().referenceResolution = {540, 960};
  }

  // Builds one view under the canvas and returns its component, wired to the label, logo, frame
  // image and button. The view is left inactive; request() activates it.
  Native_Selfad& addView(const std::string& name, engine::Vec2 upperLeft = {40, 900}) {
    engine::SceneObject& view = h.e().createObject(name, &canvas->transform());
    // Activation starts the ad request, so the view stays inactive until its fields are set at the
    // end of this method.
    view.setActive(false);
    view.addComponent<engine::ui::RectTransform>();
    engine::SceneObject& frame = h.e().createObject("Frame", &view.transform());
    auto& frameRect = frame.addComponent<engine::ui::RectTransform>();
    // With the pivot at the upper-left corner, the position set below is that corner, whatever the
    // size.
    frameRect.setPivot({0, 1});
    frameRect.setSizeDelta({300, 150});
    frame.transform().setPosition({upperLeft.x, upperLeft.y, 0});
    auto& bg = frame.addComponent<engine::ui::Image>();
    engine::SceneObject& label = h.e().createObject("Label", &frame.transform());
    label.addComponent<engine::ui::RectTransform>();
    auto& text = label.addComponent<engine::ui::Text>();
    text.text = "before";
    engine::SceneObject& logo = h.e().createObject("Logo", &frame.transform());
    logo.addComponent<engine::ui::RectTransform>().setSizeDelta({40, 40});
    auto& logoImage = logo.addComponent<engine::ui::Image>();
    engine::SceneObject& click = h.e().createObject("Click", &frame.transform());
    auto& clickRect = click.addComponent<engine::ui::RectTransform>();
    clickRect.setPivot({0, 1});
    clickRect.setSizeDelta({100, 40});
    click.transform().setPosition({100, 800, 0});
    click.addComponent<engine::ui::Image>();
    auto& ad = view.addComponent<Native_Selfad>();
    ad.adtext = &text;
    ad.logo = &logoImage;
    ad.bg = &bg;
    ad.clickBtn = &click;
    ad.btnbgname = "native_button";
    return ad;
  }

  // Activates the view and lets the ad manager's timer run its request.
  void request(Native_Selfad& ad) {
    ad.object().setActive(true);
    // The request leaves from a timer and not from the activation itself, so frames must pass
    // before the host's lines can be checked.
    h.frames(3);
  }
  // Plays the host's part. The tests look at the view straight after this call without running a
  // frame, so the reply has to be handled within it.
  void reply(const std::string& text) { h.bridge().deliver(game::HostCallback::onRetrurnBtnStr, text); }

  // Real-time frames until no download is pending.
  void downloadsFinish() {
    auto& downloads = engine::WebDownloads::require(h.e());
    // The limit keeps a stuck download from hanging the run; the wait then ends and the caller's
    // own checks decide the result.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      h.frames(1);
      // Downloads take real time, which simulated frames alone don't give them.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (downloads.pending() > 0 && std::chrono::steady_clock::now() < end);
    h.frames(1);
  }
  // Asks about the frame that carries the background image. The view object around it stays active
  // while its ad is hidden.
  static bool shown(Native_Selfad& ad) { return ad.bg->object().activeSelf(); }
};

TEST(NativeAdView, SendsItsRectanglesInScreenPixelsFromTheTopLeftAndWaitsHiddenForTheReply) {
  NativeAdScene s;
  Native_Selfad& ad = s.addView("Ad");
  // Drops what the start-up logged, so the whole-list comparisons below see the request alone.
  s.h.clear();
  s.request(ad);
  EXPECT_EQ(ad.canvasWidth(), 540);
  EXPECT_EQ(ad.canvasHeight(), 960);
  // The canvas scale is 1080 / 540 = 2, which turns 300 x 150 units into 600 x 300 pixels. The
  // position is already in pixels and only has y flipped: 1920 - 900 = 1020. The button follows
  // the same way, with 1920 - 800 = 1120 and 100 x 40 becoming 200 x 80.
  EXPECT_EQ(ad.sentAd(), "40;1020;600;300");
  EXPECT_EQ(ad.sentButton(), "100;1120;200;80;native_button");
  EXPECT_EQ(s.h.infoLines(), (Lines{"540:960", "Native_Selfad=OnEnable", "1080,1920", "40;1020;600;300",
                                    "100;1120;200;80;native_button", "====unit=====showNativeImage"}));
  EXPECT_EQ(s.h.hostLines(),
            (Lines{"showNativeImage_selfId(\"0\", \"40;1020;600;300\", \"100;1120;200;80;native_button\", 0)"}));
  EXPECT_FALSE(NativeAdScene::shown(ad));
  // The button background comes from the ad's own asset folder in the content.
  s.downloadsFinish();
  auto* button = ad.clickBtn->getComponent<engine::ui::Image>();
  ASSERT_TRUE(button->sprite);
  EXPECT_EQ(button->sprite->name(), "native_button");
  EXPECT_EQ(button->sprite->rect().width, 240);
  EXPECT_EQ(button->sprite->pivot().x, 0.5f);
  EXPECT_TRUE(s.h.errors().empty());
}

TEST(NativeAdView, AViewWithoutAButtonLogsThatAndSendsTheOldButtonString) {
  NativeAdScene s;
  Native_Selfad& ad = s.addView("Ad");
  // Taken away before the activation, so the request is built without a button. The frame's
  // rectangle is still sent, with an empty button string beside it.
  ad.clickBtn.reset();
  s.h.clear();
  s.request(ad);
  EXPECT_TRUE(s.h.logged("btnstr=null"));
  EXPECT_EQ(s.h.hostLines(), (Lines{"showNativeImage_selfId(\"0\", \"40;1020;600;300\", \"\", 0)"}));
}

// One reply and the state it must leave behind. A label of "before" is the text set by addView,
// meaning the reply never reached the label.
struct ReplyCase {
  const char* reply;
  bool shown;
  const char* label;
  const char* error;  // a part of the error line; empty when none
  Lines loads;        // the picture lines logged
};

TEST(NativeAdView, RepliesFillTheViewOrStopAtTheirFirstDefectKeepingWhatWasDone) {
  // Fields are split at semicolons, and key from value at a comma; a third part or an empty key is
  // passed over. A missing value or a repeated key is found while parsing, so the label stays
  // "before", yet the frame is already shown. After that the label, logo and picture are handled
  // in turn: without "logo" the label has already become "A". The icon is needed only when img is
  // empty, and every ".short.webp" is cut from the address, so "x.short.webp.short.webp" loads
  // "x".
  const ReplyCase cases[] = {
      {"clickBnText,Play;logo,;img,;icon,a/b.short.webp", true, "Play", "", {"icon:a/b"}},
      {"clickBnText,Go;logo,l.png;img,a.short.webp;", true, "Go", "", {"l.png", "img：a"}},
      {";,x;clickBnText,Go,ignored;logo,;img,x.short.webp.short.webp", true, "Go", "", {"img：x"}},
      {"", false, "before", "", {}},
      {"clickBnText;logo,;img,a", true, "before", "\"clickBnText\" has no value", {}},
      {"clickBnText,A;clickBnText,B;logo,;img,a", true, "before", "\"clickBnText\" is given twice", {}},
      {"logo,;img,a", true, "before", "has no \"clickBnText\"", {}},
      {"clickBnText,A;img,a", true, "A", "has no \"logo\"", {}},
      {"clickBnText,A;logo,l.png", true, "A", "has no \"img\"", {"l.png"}},
      {"clickBnText,A;logo,;img,", true, "A", "has no \"icon\"", {}},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.reply);
    // A new scene for each case, since the label and the frame's visibility would otherwise carry
    // over from the reply before.
    NativeAdScene s;
    Native_Selfad& ad = s.addView("Ad");
    s.request(ad);
    // Cleared after the request, so the errors and loads compared below come from the reply.
    s.h.clear();
    s.reply(c.reply);
    EXPECT_EQ(NativeAdScene::shown(ad), c.shown);
    EXPECT_EQ(ad.adtext->text, c.label);
    Lines errors = s.h.errors();
    if (*c.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
    // Downloads are not waited for here, so lines about finished sprites depend on timing and are
    // left out. What remains are the lines logged as each load starts.
    Lines loads;
    for (const std::string& line : s.h.infoLines())
      if (line.find("(Sprite)") == std::string::npos) loads.push_back(line);
    EXPECT_EQ(loads, c.loads);
  }
}

TEST(NativeAdView, ThePicturesOfTheReplyAreDownloadedIntoTheLogoAndTheFrame) {
  NativeAdScene s;
  // Serves the content's ad pictures over local HTTP, so real downloads run without the internet.
  engine::LocalHttpServer server(engine::LocalHttpServer::folder(std::filesystem::path(KA_CONTENT_DIR) / "ad_assets"));
  Native_Selfad& ad = s.addView("Ad");
  s.request(ad);
  // Cutting ".short.webp" leaves "/ad_picture.webp" as the address to fetch. The empty icon does
  // no harm because img has a value.
  s.reply("clickBnText,Install;logo," + server.address() + "/ad_logo.png;img," + server.address() +
          "/ad_picture.webp.short.webp;icon,");
  s.downloadsFinish();
  ASSERT_TRUE(ad.logo->sprite);
  EXPECT_EQ(ad.logo->sprite->rect().width, 96);
  ASSERT_TRUE(ad.bg->sprite);
  EXPECT_EQ(ad.bg->sprite->name(), "ad_picture");
  EXPECT_EQ(ad.bg->sprite->rect().width, 300);
  EXPECT_EQ(ad.bg->sprite->rect().height, 150);
  EXPECT_TRUE(s.h.logged("ad_picture (Sprite)"));
  // A picture that cannot be had shows the placeholder and warns once.
  s.h.clear();
  // The logo is empty this time, so the missing picture is the one download this reply asks for.
  s.reply("clickBnText,Install;logo,;img," + server.address() + "/gone.png");
  s.downloadsFinish();
  EXPECT_EQ(ad.bg->sprite->name(), "placeholder");
  EXPECT_EQ(s.h.log.count(engine::LogLevel::Warning, "download " + server.address() + "/gone.png failed: HTTP 404"), 1);
}

TEST(NativeAdView, OnlyTheViewThatAskedLastShowsItsAd) {
  NativeAdScene s;
  Native_Selfad& first = s.addView("First");
  Native_Selfad& second = s.addView("Second", {40, 500});
  s.request(first);
  // A reply doesn't say which view it is for; it goes to the view whose request came last.
  s.reply("clickBnText,One;logo,;img,a");
  EXPECT_TRUE(NativeAdScene::shown(first));
  s.request(second);
  s.reply("clickBnText,Two;logo,;img,a");
  EXPECT_TRUE(NativeAdScene::shown(second));
  // The second reply also hides the first view's frame, but leaves its label as it was.
  EXPECT_FALSE(NativeAdScene::shown(first));
  EXPECT_EQ(first.adtext->text, "One");
  EXPECT_EQ(second.adtext->text, "Two");
  // A destroyed view stays in the registry and is passed over.
  s.h.e().destroy(&first.object());
  s.h.frames(1);
  // Asks again without a new activation. The reply then has to get past the destroyed first view
  // to reach this one, without logging an error.
  second.flushAd();
  s.reply("clickBnText,Three;logo,;img,a");
  EXPECT_EQ(second.adtext->text, "Three");
  EXPECT_TRUE(s.h.errors().empty());
}

TEST(NativeAdView, AClickTellsTheHostAndHidesTheFrame) {
  NativeAdScene s;
  Native_Selfad& ad = s.addView("Ad");
  s.request(ad);
  s.reply("clickBnText,Play;logo,;img,a");
  // Without this, the hidden check at the end would also pass for an ad that never appeared.
  ASSERT_TRUE(NativeAdScene::shown(ad));
  s.h.clear();
  // The handler is called by its name as a string, so renaming it would break this test at run
  // time and not when compiling.
  s.h.e().callOperation(ad, "onAdClick");
  EXPECT_EQ(s.h.hostLines(), (Lines{"nativeImageBtnClicked_self()"}));
  EXPECT_FALSE(NativeAdScene::shown(ad));
}

TEST(NativeAdView, ActivatingTwiceWithinTheDelayFailsWithTheTimerTablesErrorAndTheFirstRequestRuns) {
  NativeAdScene s;
  Native_Selfad& ad = s.addView("Ad");
  s.h.clear();
  // No frame runs between these three calls. Deactivating leaves the first timer entry in place,
  // so the second activation tries to add "requestAd" again and fails, while the first entry still
  // sends its one request.
  ad.object().setActive(true);
  ad.object().setActive(false);
  ad.object().setActive(true);
  s.h.frames(3);
  Lines errors = s.h.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "An item with the same key has already been added: requestAd");
  EXPECT_EQ(s.h.hostLines().size(), 1u);
}

TEST(NativeAdView, WithAdsOffTheFrameStaysHidden) {
  NativeAdScene s;
  // Set before the view is activated, as the check comes when the request would go out: the log
  // line appears and the host gets no call.
  s.ads.ggtype = 0;
  Native_Selfad& ad = s.addView("Ad");
  s.h.clear();
  s.request(ad);
  EXPECT_TRUE(s.h.hostLines().empty());
  EXPECT_TRUE(s.h.logged("==ggtype == 0=="));
  EXPECT_FALSE(NativeAdScene::shown(ad));
}

}  // namespace

namespace {

// The window's host answers with an ad of the game's own, reachable without the internet, from
// the content folder as from its archive; a click shows the host's notice.
TEST(NativeAdDesktop, TheDesktopHostsAdDownloadsFromTheFolderAndTheArchiveAndAClickShowsItsNotice) {
  for (const char* root : {KA_CONTENT_DIR, KA_CONTENT_ARCHIVE}) {
    SCOPED_TRACE(root);
    engine::CaptureSink log;
    game::GameRun run({.contentRoot = root, .logSinks = {&log}, .host = game::RunHost::Desktop});
    engine::HostBridge& bridge = *engine::HostBridge::find(run.engine());
    bridge.callStatic("C", game::HostMethod::showNativeImage_selfId, {"0", "1;2;3;4", "5;6;7;8;b", 0});
    EXPECT_EQ(bridge.pendingCallbacks(), 1u) << "the reply is on its way";
    auto entries = Native_Selfad::parseReply(run.desktopHost()->settings().nativeReply);
    auto& downloads = engine::WebDownloads::require(run.engine());
    engine::WebDownload pictures[] = {downloads.get(entries.at("logo")), downloads.get(entries.at("img")),
                                      downloads.getContent(std::string(Native_Selfad::kAssetFolder) + "/native_button.png")};
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (downloads.pending() > 0 && std::chrono::steady_clock::now() < end) {
      run.engine().frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int widths[] = {96, 300, 240};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(pictures[i].ok()) << pictures[i].address() << ": " << pictures[i].error();
      EXPECT_EQ(pictures[i].texture()->width(), widths[i]);
    }
    bridge.callStatic("C", game::HostMethod::nativeImageBtnClicked_self);
    EXPECT_FALSE(run.desktopHost()->view().notice.empty());
  }
}

}  // namespace
