// The window's side of play, on a hidden window: SDL events to the game's touches, the host's
// stand-ins taking touches, the keys, quitting.
#include "app/window_game.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app_test_support.h"
#include "window_boot.h"
#include "engine/host/host_bridge.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"
#include "game/ui/level_page.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

class WindowGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ka-window-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "Pictures");
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    try {
      // 600 x 960: the 540 x 960 game area with 30-pixel bars left and right.
      context = hiddenContext(600, 960);
    } catch (const engine::GlContextError& e) {
      FAIL() << "no GL ES context in this environment: " << e.what();
    }
    WindowGameOptions options;
    options.run.contentRoot = KA_CONTENT_DIR;
    options.run.prefsFile = dir / "prefs.json";
    options.sound = false;
    options.clock = [this] { return now; };
    game = std::make_unique<WindowGame>(*context, options);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    game.reset();
    context.reset();
    fs::remove_all(dir);
  }

  void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  void finger(Uint32 type, float x, float y, SDL_TouchID device = 5, SDL_FingerID id = 9) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(context->window());
    SDL_PushEvent(&e);
  }
  void appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  // Boots into the level page and goes into the first level, its interstitial closed.
  game::GameManager_ZAP* playLevel() {
    bootThroughLoads(*game);
    for (int i = 0; i < 300 && !game->engine().findObjectOfType<game::LevelPage_ZAP>(); ++i) game->step(1.0 / 60);
    auto* flow = game->engine().findObjectOfType<game::GameManager_ZAP>();
    if (!flow) {
      ADD_FAILURE() << "no level scene";
      return nullptr;
    }
    game->engine().findObjectOfType<game::LevelPage_ZAP>()->object().setActive(false);
    game::EventManager_ZAP::Instance().Emit(game::EventName::CHOOSE_LEVEL, {});
    for (int i = 0; i < 5; ++i) game->step(1.0 / 60);
    if (HostOverlay::covering(game->engine())) game->host()->closeStandIn();  // the game page's own
    EXPECT_TRUE(flow->isStartGame);
    return flow;
  }
  // One step; what the game saw as "phase@x,y" of its first touch, or "none".
  std::string stepAndSee() {
    EXPECT_TRUE(game->step(1.0 / 60));
    engine::Input& in = game->engine().input();
    if (in.touchCount() == 0) return "none";
    const engine::Touch& t = in.touch(0);
    return std::string(engine::touchPhaseName(t.phase)) + "@" + std::to_string(static_cast<int>(t.position.x)) + "," +
           std::to_string(static_cast<int>(t.position.y));
  }

  double now = 0;  // the window's real time, in seconds
  fs::path dir;
  std::unique_ptr<engine::GlContext> context;
  std::unique_ptr<WindowGame> game;
};

TEST_F(WindowGameTest, WindowPointsMapIntoTheLetterboxedScreenFromItsBottomLeft) {
  engine::Vec2 p;
  // 300 less the 30-pixel bar is 270, and 480 down from the top of 960 is 480 up from the bottom.
  EXPECT_TRUE(game->toScreen(300, 480, p));
  EXPECT_FLOAT_EQ(p.x, 270);
  EXPECT_FLOAT_EQ(p.y, 480);
  EXPECT_TRUE(game->toScreen(30, 960, p));
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FALSE(game->toScreen(10, 100, p)) << "the bars are not part of the screen";
  EXPECT_EQ(game->engine().input().screenWidth, 540);
  EXPECT_EQ(game->engine().input().screenHeight, 960);

  // Resized to a wide window: the game keeps 9:16 between bars, and the screen follows.
  SDL_SetWindowSize(context->window(), 1000, 480);
  // The new size takes effect in a step, so the mapping is checked only after one.
  EXPECT_TRUE(game->step(1.0 / 60));
  // At a height of 480 the 9:16 width is 270, which leaves bars of (1000 - 270) / 2 = 365. So x
  // 500 maps to 135, while x 300 falls in the left bar.
  EXPECT_EQ(game->engine().input().screenWidth, 270);
  EXPECT_EQ(game->engine().input().screenHeight, 480);
  EXPECT_TRUE(game->toScreen(500, 0, p));
  EXPECT_FLOAT_EQ(p.x, 135);
  EXPECT_FLOAT_EQ(p.y, 480);
  EXPECT_FALSE(game->toScreen(300, 240, p));
}

TEST_F(WindowGameTest, AScreenFreeToRotateTakesTheWholeWindowAndItsCanvasFollowsTheWindowsShape) {
  // The ad test panel lets the screen rotate: no bars, whatever the window's shape.
  game.reset();
  WindowGameOptions options;
  options.run.contentRoot = KA_CONTENT_DIR;
  options.run.prefsFile = dir / "prefs.json";
  options.run.firstScene = "Demo";
  options.sound = false;
  game = std::make_unique<WindowGame>(*context, options);
  bootThroughLoads(*game);
  for (auto [w, h] : {std::pair{600, 960}, std::pair{1000, 480}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SDL_SetWindowSize(context->window(), w, h);
    ASSERT_TRUE(game->step(1.0 / 60));
    EXPECT_EQ(game->engine().input().screenWidth, w);
    EXPECT_EQ(game->engine().input().screenHeight, h);
    EXPECT_EQ(game->view().renderer().viewport(), (engine::PixelRect{0, 0, w, h}));
    engine::Vec2 p;
    EXPECT_TRUE(game->toScreen(5, 5, p)) << "the window's edge is part of the screen";
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.y, h - 5);
    // The panel's canvas matches the screen's height: its menu fits inside the window both ways.
    auto* menu = game->engine().findPath("/Canvas/Demo/Menu")->getComponent<engine::ui::RectTransform>();
    engine::ui::CanvasCamera cam = menu->canvas()->camera();
    for (engine::Vec3 corner : menu->worldCorners()) {
      engine::Vec3 s = cam.worldToScreenPoint(corner);
      EXPECT_GE(s.x, 0);
      EXPECT_LE(s.x, w);
      EXPECT_GE(s.y, 0);
      EXPECT_LE(s.y, h);
    }
  }
}

TEST_F(WindowGameTest, TheMouseIsTheFirstFingerAndSdlsCopiesAreNotCountedTwice) {
  mouse(SDL_MOUSEBUTTONDOWN, 300, 100);
  // Window (300, 100) becomes 300 - 30 = 270 across and 960 - 100 = 860 up.
  EXPECT_EQ(stepAndSee(), "began@270,860");
  mouse(SDL_MOUSEMOTION, 330, 100);
  EXPECT_EQ(stepAndSee(), "moved@300,860");
  // No event was pushed for this frame: a held pointer still reports, at its last place.
  EXPECT_EQ(stepAndSee(), "stationary@300,860");
  mouse(SDL_MOUSEBUTTONUP, 330, 160);
  EXPECT_EQ(stepAndSee(), "ended@300,800");
  EXPECT_EQ(stepAndSee(), "none");

  mouse(SDL_MOUSEBUTTONDOWN, 300, 100, SDL_TOUCH_MOUSEID);  // SDL's mouse copy of a touch
  finger(SDL_FINGERDOWN, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);      // SDL's touch copy of the mouse
  // Both copies are queued before this one step, so "none" rules out a touch from either.
  EXPECT_EQ(stepAndSee(), "none");

  finger(SDL_FINGERDOWN, 0.5f, 0.25f);
  // The finger's window point (300, 240) becomes (270, 720) on the screen.
  EXPECT_EQ(stepAndSee(), "began@270,720");
  finger(SDL_FINGERUP, 0.5f, 0.25f);
  EXPECT_EQ(stepAndSee(), "ended@270,720");

  // x 10 lies inside the 30-pixel left bar.
  mouse(SDL_MOUSEBUTTONDOWN, 10, 100);
  EXPECT_EQ(stepAndSee(), "none") << "a press in the bars is no touch";
}

TEST_F(WindowGameTest, FingersPunchAsClicksDoAndASecondFingerChangesNothing) {
  game::GameManager_ZAP* flow = playLevel();
  ASSERT_NE(flow, nullptr);
  auto stretched = [&] { return flow->stick->localScale().z > 1.01f; };
  // Window (x, y) of a finger at (fx, fy) of the 600 x 960 window: screen (600 fx - 30, 960 (1 - fy)).
  const float ax = 0.5f, ay = 0.75f, bx = 0.8f, by = 0.3f;

  // A tap of one finger is a click.
  finger(SDL_FINGERDOWN, ax, ay);
  EXPECT_EQ(stepAndSee(), "began@270,240");
  finger(SDL_FINGERUP, ax, ay);
  EXPECT_EQ(stepAndSee(), "ended@270,240");
  EXPECT_TRUE(stretched());
  EXPECT_EQ(game->tally().punches(), 1);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(game->step(1.0 / 60));
  ASSERT_FALSE(stretched()) << "the fist is back";

  // A second finger comes, moves and goes while the first aims: the first aims on, undisturbed.
  engine::Quat aimed;
  finger(SDL_FINGERDOWN, ax, ay);
  EXPECT_EQ(stepAndSee(), "began@270,240");
  finger(SDL_FINGERMOTION, ax, ay);
  EXPECT_EQ(stepAndSee(), "stationary@270,240");
  aimed = flow->punch->rotation();
  finger(SDL_FINGERDOWN, bx, by, 5, 10);
  EXPECT_EQ(stepAndSee(), "stationary@270,240");
  EXPECT_EQ(game->engine().input().touchCount(), 1) << "the game never hears of the second finger";
  finger(SDL_FINGERMOTION, 0.2f, 0.2f, 5, 10);
  EXPECT_EQ(stepAndSee(), "stationary@270,240");
  finger(SDL_FINGERUP, 0.2f, 0.2f, 5, 10);
  EXPECT_EQ(stepAndSee(), "stationary@270,240");
  EXPECT_EQ(flow->punch->rotation(), aimed) << "nor aims with it";
  EXPECT_FALSE(stretched()) << "nor punches with it";

  // The first lifts while a second is held: the punch is the first's; the second, left alone,
  // never becomes the game's finger.
  finger(SDL_FINGERDOWN, bx, by, 5, 10);
  EXPECT_EQ(stepAndSee(), "stationary@270,240");
  finger(SDL_FINGERUP, ax, ay);
  EXPECT_EQ(stepAndSee(), "ended@270,240");
  EXPECT_EQ(game->tally().punches(), 2);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(stepAndSee(), "none");
  finger(SDL_FINGERMOTION, 0.3f, 0.3f, 5, 10);
  EXPECT_EQ(stepAndSee(), "none");
  finger(SDL_FINGERUP, 0.3f, 0.3f, 5, 10);
  EXPECT_EQ(stepAndSee(), "none");
  EXPECT_FALSE(stretched()) << "the fist came back and the second finger threw nothing";
  EXPECT_EQ(game->tally().punches(), 2);
}

TEST_F(WindowGameTest, AVideoStandInTakesTouchesFromTheGameAndItsCloseButtonEndsIt) {
  engine::CaptureSink log;
  // The sink lives on this test's stack, so it is taken off again at the end, before the game is
  // torn down.
  game->engine().log().addSink(&log);
  mouse(SDL_MOUSEBUTTONDOWN, 300, 500);
  EXPECT_EQ(stepAndSee(), "began@270,460");
  game->host()->callStatic({"", "showVideo", {}});
  EXPECT_TRUE(HostOverlay::covering(game->engine()));
  EXPECT_EQ(stepAndSee(), "canceled@270,460") << "the finger the game held is taken away";
  mouse(SDL_MOUSEBUTTONUP, 300, 500);
  // The release belongs to a press already canceled, so the game must not get a second ending for
  // it.
  EXPECT_EQ(stepAndSee(), "none");

  // The close button, in window points: screen (x, y) is window (x + 30, 960 - y).
  engine::Rect close = HostOverlay::closeButtonRect({540, 960});
  // The reverse of the mapping used for touches, since the button's rectangle is in screen pixels
  // and the pushed events are in window points.
  int cx = static_cast<int>(close.center().x) + 30, cy = 960 - static_cast<int>(close.center().y);
  mouse(SDL_MOUSEBUTTONDOWN, cx, cy);
  EXPECT_EQ(stepAndSee(), "none");
  EXPECT_TRUE(HostOverlay::covering(game->engine())) << "a press alone does not close it";
  mouse(SDL_MOUSEBUTTONUP, cx, cy);
  EXPECT_EQ(stepAndSee(), "none");
  EXPECT_FALSE(HostOverlay::covering(game->engine()));
  // The host's answer went to the game (which has no ad manager here, hence the warning).
  int closes = 0;
  // Each matching line adds one, so the check below fails on a lost answer as well as on a
  // repeated one.
  for (const auto& line : log.lines) closes += line.text.find("onVideoClose") != std::string::npos;
  EXPECT_EQ(closes, 1);

  mouse(SDL_MOUSEBUTTONDOWN, 300, 500);
  EXPECT_EQ(stepAndSee(), "began@270,460") << "the game has its touches back";
  game->engine().log().removeSink(&log);
}

TEST_F(WindowGameTest, MinimisedOrSentAwayTheGameSleepsAndComesBackWithoutTheTimeAway) {
  bootThroughLoads(*game);
  struct Case {
    const char* how;
    std::function<void()> away, back;
  };
  std::vector<Case> cases = {
      {"minimised", [&] { windowEvent(SDL_WINDOWEVENT_MINIMIZED); }, [&] { windowEvent(SDL_WINDOWEVENT_RESTORED); }},
      {"hidden", [&] { windowEvent(SDL_WINDOWEVENT_HIDDEN); }, [&] { windowEvent(SDL_WINDOWEVENT_SHOWN); }},
      {"a phone's background", [&] { appEvent(SDL_APP_WILLENTERBACKGROUND); },
       [&] { appEvent(SDL_APP_DIDENTERFOREGROUND); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    for (int i = 0; i < 10; ++i) {
      now += 1.0 / 60;
      ASSERT_TRUE(game->tick());
    }
    mouse(SDL_MOUSEBUTTONDOWN, 300, 500);
    now += 1.0 / 60;
    ASSERT_TRUE(game->tick());
    const engine::Time& time = game->engine().time();
    long frames = time.frameCount;
    double realTime = time.unscaledTime;

    c.away();
    now += 1.0 / 60;
    ASSERT_TRUE(game->tick());
    EXPECT_TRUE(game->engine().inBackground());
    EXPECT_EQ(time.frameCount, frames) << "no frame once the app has gone";
    now += 600;
    c.back();
    ASSERT_TRUE(game->tick()) << "the wait ends with the event of the return";
    EXPECT_FALSE(game->engine().inBackground());
    EXPECT_EQ(time.frameCount, frames);

    now += 0.5;  // however late the first frame after the return comes, it is one frame
    ASSERT_TRUE(game->tick());
    EXPECT_EQ(time.frameCount, frames + 1);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime, 1.0f / 60);
    EXPECT_DOUBLE_EQ(time.unscaledTime, realTime + 1.0 / 60) << "ten minutes away are not the game's";
    engine::Input& in = game->engine().input();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, engine::TouchPhase::Canceled) << "the finger held as the app went";
    mouse(SDL_MOUSEBUTTONUP, 300, 500);
  }
}

TEST_F(WindowGameTest, EscapeIsThePhonesBackKeyAndAnAdOnShowTakesItFirst) {
  bootThroughLoads(*game);
  for (int i = 0; i < 300 && !game->engine().findObjectOfType<game::LevelPage_ZAP>(); ++i) ASSERT_TRUE(game->step(1.0 / 60));
  ASSERT_NE(game->engine().findObjectOfType<game::LevelPage_ZAP>(), nullptr) << "the level page is up";
  game->host()->callStatic({"", "showInsert", {}});
  key(SDLK_ESCAPE);
  EXPECT_TRUE(game->step(1.0 / 60)) << "the interstitial takes the key: the game does not hear it";
  EXPECT_FALSE(HostOverlay::covering(game->engine())) << "and closes";
  key(SDLK_AC_BACK);
  EXPECT_FALSE(game->step(1.0 / 60)) << "on the level page the game asks the host to exit, and the window closes";
  EXPECT_TRUE(game->quitRequested());
}

TEST_F(WindowGameTest, ATouchTheHostTakesNeverPunchesNorDoesTheTapThatClosesTheAd) {
  game::GameManager_ZAP* flow = playLevel();
  ASSERT_NE(flow, nullptr);
  auto stretched = [&] { return flow->stick->localScale().z > 1.01f; };

  // Aiming when the interstitial comes: the host takes the finger and the game throws nothing.
  mouse(SDL_MOUSEBUTTONDOWN, 300, 700);
  EXPECT_EQ(stepAndSee(), "began@270,260");
  game->host()->callStatic({"", "showInsert", {}});
  EXPECT_EQ(stepAndSee(), "canceled@270,260");
  EXPECT_FALSE(stretched()) << "a taken finger is no punch";
  mouse(SDL_MOUSEBUTTONUP, 300, 700);
  EXPECT_EQ(stepAndSee(), "none");

  // The tap on the ad's X reaches only the host.
  engine::Rect close = HostOverlay::closeButtonRect({540, 960});
  int cx = static_cast<int>(close.center().x) + 30, cy = 960 - static_cast<int>(close.center().y);
  mouse(SDL_MOUSEBUTTONDOWN, cx, cy);
  mouse(SDL_MOUSEBUTTONUP, cx, cy);
  EXPECT_EQ(stepAndSee(), "none");
  EXPECT_EQ(stepAndSee(), "none");
  EXPECT_FALSE(HostOverlay::covering(game->engine()));
  EXPECT_FALSE(stretched());

  // One real tap: one punch.
  mouse(SDL_MOUSEBUTTONDOWN, 300, 700);
  EXPECT_EQ(stepAndSee(), "began@270,260");
  mouse(SDL_MOUSEBUTTONUP, 300, 700);
  EXPECT_EQ(stepAndSee(), "ended@270,260");
  EXPECT_TRUE(stretched()) << "the fist is out";
  EXPECT_EQ(game->tally().punches(), 1) << "one close and one punch make one punch";
}

TEST_F(WindowGameTest, ANewGlContextFromTheSystemIsTakenAndDrawnInto) {
  bootThroughLoads(*game);
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(game->step(1.0 / 60));
  auto lit = [&] {
    engine::Image img = game->view().readPixels();
    int n = 0;
    for (int y = 0; y < img.height; y += 8)
      for (int x = 0; x < img.width; x += 8) n += img.at(x, y).r + img.at(x, y).g + img.at(x, y).b > 60;
    return n;
  };
  int before = lit();
  ASSERT_GT(before, 1000);
  context->replaceContext();  // as SDL does on a phone, before it says so
  appEvent(SDL_RENDER_DEVICE_RESET);
  ASSERT_TRUE(game->step(1.0 / 60));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_NEAR(lit(), before, before / 20) << "the level page draws as it did";
}

TEST_F(WindowGameTest, F12WritesAScreenshotIntoThePicturesFolderAndClosingQuits) {
  key(SDLK_F12);
  // The picture is on disk by the time this step returns, so the folder can be read straight away.
  EXPECT_TRUE(game->step(1.0 / 60));
  int shots = 0;
  for (const auto& entry : fs::directory_iterator(dir / "Pictures")) {
    ++shots;
    EXPECT_EQ(entry.path().extension(), ".png");
    EXPECT_GT(fs::file_size(entry.path()), 100u);
  }
  // The loop checks nothing when the folder is empty, so the count is what proves a file was
  // written.
  EXPECT_EQ(shots, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // A step returns false once quitting is asked for, which is how a loop around it knows to stop;
  // quitRequested tells the same afterwards.
  EXPECT_FALSE(game->step(1.0 / 60));
  EXPECT_TRUE(game->quitRequested());
}

}  // namespace
}  // namespace app::testing
