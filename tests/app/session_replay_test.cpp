// A window session played through the window's event path (SDL events on a hidden window) is
// recorded as it goes; the record played back headless ends in the same digest, whatever the
// frame pacing, and a record cut short still plays up to where it stops.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/autoplay_aim.h"
#include "app/scenario.h"
#include "app/state_digest.h"
#include "app/window_game.h"
#include "app_test_support.h"
#include "window_boot.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/viewport.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/data_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/ui/result_panel.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The hash after "[D] digest " in a run's output, or "" without one.
std::string digestIn(const std::string& output) {
  auto at = output.rfind("[D] digest ");
  return at == std::string::npos ? "" : output.substr(at + 11, 16);
}

std::string playHeadless(const fs::path& record, int& exitCode) {
  ScenarioOptions options;
  options.run.contentRoot = KA_CONTENT_DIR;
  std::ostringstream out;
  exitCode = runScenario(record, options, out);
  return out.str();
}

class SessionReplayTest : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ka-replay-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(static_cast<int>(1 / GetParam())));
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("HOME", dir.c_str(), 1);
    try {
      // Small, so that drawing every frame on a software renderer stays cheap.
      context = hiddenContext(270, 480);
    } catch (const engine::GlContextError& e) {
      FAIL() << "no GL ES context in this environment: " << e.what();
    }
    WindowGameOptions options;
    options.run.contentRoot = KA_CONTENT_DIR;
    options.run.prefsFile = dir / "prefs.json";
    options.run.desktopHost.videoSeconds = 0.5;
    options.sound = false;
    options.recordsFolder = dir / "records";
    options.seed = 99;
    game = std::make_unique<WindowGame>(*context, options);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // A saved game to start from: the record must carry it, as the replay starts from nothing.
    game->engine().prefs().setInt("LastLevelID", 4);
    bootThroughLoads(*game);
  }
  void TearDown() override {
    game.reset();
    context.reset();
    fs::remove_all(dir);
  }

  game::GameManager_ZAP& gm() { return *game->engine().findObjectOfType<game::GameManager_ZAP>(); }
  bool shown(const engine::Component* c) { return c && c->object().activeInHierarchy(); }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(game->step(GetParam()));
  }
  void stepSeconds(double s) { step(static_cast<int>(s / GetParam()) + 1); }
  // Frames until `done` holds, for at most `seconds` of game time.
  bool stepUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += GetParam()) {
      if (done()) return true;
      step();
    }
    return done();
  }

  // Screen pixels to window points (the hidden window has no high-DPI scaling).
  SDL_Point toWindow(engine::Vec2 screen) {
    int w = 0, h = 0;
    context->drawableSize(w, h);
    engine::PixelRect vp = engine::letterbox(w, h);
    return {static_cast<int>(screen.x) + vp.x, h - (static_cast<int>(screen.y) + vp.y)};
  }
  void mouse(Uint32 type, SDL_Point p) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = p.x;
      e.motion.y = p.y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = p.x;
      e.button.y = p.y;
    }
    SDL_PushEvent(&e);
  }
  void tap(engine::Vec2 screen) {
    SDL_Point p = toWindow(screen);
    mouse(SDL_MOUSEBUTTONDOWN, p);
    step();
    mouse(SDL_MOUSEMOTION, p);
    step();
    mouse(SDL_MOUSEBUTTONUP, p);
    step();
  }
  void press(const std::string& path) {
    engine::SceneObject* o = game->engine().findPath(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path;
    auto* rt = o->getComponent<engine::ui::RectTransform>();
    auto* canvas = o->getComponentInParent<engine::ui::Canvas>();
    ASSERT_TRUE(rt && canvas) << path;
    auto corners = rt->worldCorners();
    engine::Vec3 a = canvas->camera().worldToScreenPoint(corners[0]);
    engine::Vec3 b = canvas->camera().worldToScreenPoint(corners[2]);
    tap({(a.x + b.x) / 2, (a.y + b.y) / 2});
  }
  void closeStandIn() {
    engine::Vec2 screen{static_cast<float>(game->engine().input().screenWidth),
                        static_cast<float>(game->engine().input().screenHeight)};
    if (HostOverlay::covering(game->engine())) tap(HostOverlay::closeButtonRect(screen).center());
    ASSERT_FALSE(HostOverlay::covering(game->engine()));
  }
  // Punches standing roles through the window until the level is won and its result is up.
  void winLevel() {
    auto& standing = game::DataManager_ZAP::Instance().curLevelRoles;
    for (int punches = 0; !standing.empty() && punches < 12; ++punches) {
      std::optional<engine::Vec2> at = nextPunchTarget(game->engine(), gm());
      if (!at) {
        step();
        continue;
      }
      tap(*at);
      stepSeconds(1.0);
    }
    ASSERT_TRUE(standing.empty()) << "the level was not won";
    ASSERT_TRUE(stepUntil([&] { return shown(gm().resultPanel.get()); }, 5));
    step(2);
    closeStandIn();
  }

  fs::path dir;
  std::unique_ptr<engine::GlContext> context;
  std::unique_ptr<WindowGame> game;
};

// Under emulation (scripts/test-arm64 sets KA_SHORT_WINDOW_TESTS) a session is about 15 times
// slower: the short form plays one level with the resize in it and the F9 copy, and leaves out
// the second level and the skip through a rewarded video.
bool shortWindowTests() { return std::getenv("KA_SHORT_WINDOW_TESTS") != nullptr; }

TEST_P(SessionReplayTest, AWindowSessionPlaysBackHeadlessToTheSameDigest) {
  const bool shortForm = shortWindowTests();
  if (shortForm) std::printf("the short form of the session (KA_SHORT_WINDOW_TESTS)\n");
  RecordProperty("form", shortForm ? "short" : "whole");
  stepSeconds(0.5);
  press("/Canvas/LevelPage/Scroll/Content/LevelItem");
  stepSeconds(0.5);
  ASSERT_TRUE(gm().isStartGame);
  if (!shortForm) {
    winLevel();
    press("/Canvas/ResultPanel/BtnNext");
    stepSeconds(0.5);
  }

  // The player makes the window wider and taller in the middle of a level.
  SDL_SetWindowSize(context->window(), 350, 560);
  step();
  ASSERT_EQ(game->engine().input().screenHeight, 560);
  winLevel();
  press("/Canvas/ResultPanel/BtnNext");
  stepSeconds(0.5);

  if (!shortForm) {
    // The next one is skipped through a rewarded video, watched to its end.
    int before = game->engine().prefs().getInt("LastLevelID", -1);
    press("/Canvas/GamePage/BtnHome");
    step(2);
    press("/Canvas/SettingPanel/Bg/BtnSkip");
    ASSERT_TRUE(HostOverlay::covering(game->engine())) << "the rewarded video is on show";
    ASSERT_TRUE(stepUntil([&] { return shown(gm().resultPanel.get()); }, 6));
    EXPECT_EQ(game->engine().prefs().getInt("LastLevelID", -1), before + 1);
    step(2);
    closeStandIn();
    stepSeconds(0.5);
  }

  // F9 mid-session: a dated copy that plays back to the digest of that moment.
  std::string atCopy = stateDigest(game->engine());
  SDL_Event f9{};
  f9.type = SDL_KEYDOWN;
  f9.key.keysym.sym = SDLK_F9;
  SDL_PushEvent(&f9);
  step();
  atCopy = stateDigest(game->engine());  // the copy is made after the frame in which F9 came
  stepSeconds(0.5);

  std::string live = stateDigest(game->engine());
  game->finishRecord();
  fs::path record = game->record()->file();
  std::string text = readFile(record);
  ASSERT_NE(text.find("# the window's digest: " + live), std::string::npos);
  EXPECT_NE(text.find(" 560\nstep "), std::string::npos) << "the resize is in the record";
  if (!shortForm) {
    EXPECT_NE(text.find("prefs LastLevelID=4"), std::string::npos);
    EXPECT_NE(text.find("post onVideoComplete"), std::string::npos);
  }

  int code = -1;
  std::string output = playHeadless(record, code);
  EXPECT_EQ(code, 0) << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
  EXPECT_EQ(digestIn(output), live);
  EXPECT_EQ(output.find("[W] this record was made by"), std::string::npos) << "same game, same content";

  fs::path copy;
  for (const auto& entry : fs::directory_iterator(dir / "records"))
    if (entry.path().filename().string().starts_with("report-")) copy = entry.path();
  ASSERT_FALSE(copy.empty()) << "F9 saved no copy";
  EXPECT_EQ(digestIn(playHeadless(copy, code)), atCopy);
  EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(FramePacing, SessionReplayTest, ::testing::Values(1.0 / 60, 1.0 / 30, 1.0 / 100),
                         [](const ::testing::TestParamInfo<double>& p) {
                           return std::to_string(static_cast<int>(1 / p.param + 0.5)) + "FramesASecond";
                         });

// A record keeps the run's market; the digest covers the host calls, so a replay in the other
// market (overseas: an interstitial a minute) cannot pass for the session.
TEST(SessionRecordTest, TheMarketIsKeptAndTheDigestTellsTheMarketsApart) {
  fs::path dir = fs::temp_directory_path() / ("ka-record-market-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  SessionStart start;
  start.gameVersion = gameVersion();
  start.contentDigest = contentDigest(KA_CONTENT_DIR);
  start.seed = 3;
  start.screenWidth = 540;
  start.screenHeight = 960;
  start.adType = 2;
  start.market = "CN";
  start.videoAnswer = "complete after 3 s";
  fs::path file = dir / "cn.scn";
  {
    SessionRecorder recorder(file, start);
    for (int i = 0; i < 280; ++i) recorder.frame(0.25, 540, 960, {}, std::nullopt);  // 70 s
    recorder.finish("0000000000000000");
  }
  std::string text = readFile(file);
  ASSERT_NE(text.find("\nmarket CN\n"), std::string::npos) << text.substr(0, 600);
  EXPECT_LT(text.find("\nmarket CN\n"), text.find("\nboot\n")) << "the market is set before the scenes load";
  EXPECT_NE(text.find("# videos were answered: complete after 3 s"), std::string::npos);

  int code = -1;
  std::string domestic = playHeadless(file, code);
  EXPECT_EQ(code, 0) << domestic;
  std::string withoutMarket = text;
  withoutMarket.erase(withoutMarket.find("market CN\n"), 10);
  std::ofstream(dir / "en.scn") << withoutMarket;
  std::string overseas = playHeadless(dir / "en.scn", code);
  EXPECT_EQ(code, 0) << overseas;
  EXPECT_EQ(domestic.find("[H] showInsert()"), std::string::npos) << "no timed interstitial in domestic mode";
  EXPECT_NE(overseas.find("[H] showInsert()"), std::string::npos);
  EXPECT_NE(digestIn(domestic), digestIn(overseas));
  fs::remove_all(dir);
}

// A record cut at any line still plays up to that line; a record of another game says so once.
TEST(SessionRecordTest, ARecordCutShortPlaysUpToWhereItStopsAndAForeignOneWarnsOnce) {
  fs::path dir = fs::temp_directory_path() / ("ka-record-cut-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string whole =
      "record someone-elses-build 0000000000000000\n"
      "seed 3\nresize 540 960\nhost ggtype 1\nboot\n"
      "step 0.016666666666666666\nstep 0.02 began 270 480\nstep 0.02 moved 271.5 480.25\n"
      "step 0.02 ended 271.5 480.25\npost onVideoComplete\nstep 0.016\ndigest\n";
  std::vector<std::string> lines;
  std::stringstream ss(whole);
  for (std::string l; std::getline(ss, l);) lines.push_back(l);
  for (std::size_t keep = 1; keep <= lines.size(); ++keep) {
    fs::path file = dir / "cut.scn";
    std::ofstream(file) << [&] {
      std::string s;
      for (std::size_t i = 0; i < keep; ++i) s += lines[i] + "\n";
      return s;
    }();
    int code = -1;
    std::string out = playHeadless(file, code);
    EXPECT_EQ(code, 0) << "cut after line " << keep << ":\n" << out;
    std::size_t warnings = 0;
    for (std::size_t at = out.find("[W] this record was made by"); at != std::string::npos;
         at = out.find("[W] this record was made by", at + 1))
      ++warnings;
    EXPECT_EQ(warnings, 1u);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace app::testing
