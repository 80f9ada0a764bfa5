#include "app/window_game.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <tuple>

#include "app/screenshot_folder.h"
#include "app/state_digest.h"
#include "engine/host/host_bridge.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/user_data_dir.h"
#include "engine/render/gl_context.h"
#include "engine/render/viewport.h"
#include "engine/ui/font_asset.h"

namespace app {

namespace {

// A stall (a dragged window, a debugger) must not hand the game one huge frame.
constexpr double kMaxFrameSeconds = 0.1;
// Serves both as the time step of the first frame, which has no earlier one to measure from, and
// as the target length of a loop pass.
constexpr double kFrameSeconds = 1.0 / 60;

std::function<double()> sdlClock() {
  return [frequency = static_cast<double>(SDL_GetPerformanceFrequency())] {
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
  };
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

// Tells whether a window could really be seen, and fills why only when it returns false. The
// environment is checked first, and SDL's video part is started only if that looks promising.
bool displayAvailable(std::string& why) {
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  if (forced && (std::string(forced) == "offscreen" || std::string(forced) == "dummy")) {
    why = std::string("SDL_VIDEODRIVER is ") + forced;
    return false;
  }
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(x11 && *x11) && !(wayland && *wayland)) {
    // Asking SDL would only make its drivers complain about what is missing.
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    if (why.empty()) why = "SDL found no video device";
    return false;
  }
  // The name is copied into a string while video is still running, since it is used after the
  // shutdown. The shutdown balances the init above, so the caller's own SDL state is unchanged.
  const char* drv = SDL_GetCurrentVideoDriver();
  std::string driver = drv ? drv : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (driver.empty() || driver == "offscreen" || driver == "dummy") {
    why = "SDL found no display, only its " + (driver.empty() ? std::string("null") : driver) + " driver";
    return false;
  }
  return true;
}

WindowGame::WindowGame(engine::GlContext& context, const WindowGameOptions& options)
    : context_(context),
      options_(options),
      frameClock_(options.clock ? options.clock : sdlClock(), kFrameSeconds, kMaxFrameSeconds) {
  // The mouse is our first finger by our own mapping; SDL's own mouse-to-touch and
  // touch-to-mouse copies are filtered out in handleEvent, so a tap counts once.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  game::GameRunOptions run = options_.run;
  // A host given on the command line (--host jni) stays; the desktop host otherwise.
  if (run.host != game::RunHost::Given) run.host = game::RunHost::Desktop;
  if (!run.prefsFile && !run.prefs) run.prefsFile = engine::defaultPrefsFile();
  console_.setLeast(options_.printLevel);
  run.logSinks.push_back(&console_);
  run.speakers = options_.sound;
  // The boot screen and the level scene load over frames the game does not see, so that the
  // window never holds a frame for a whole scene's build.
  run.spreadSceneLoads = true;
  run_ = std::make_unique<game::GameRun>(std::move(run));
  options_.screenShape.applyTo(engine().statics<engine::ScreenSettings>());
  view_ = std::make_unique<GameView>(context_, engine::ui::FontAsset::contentDefault(engine()), &engine().log());
  engine().log().info(context_.description());
  layoutScreen();
}

// GL objects go before the run whose content they draw.
WindowGame::~WindowGame() {
  // The closing digest reads the live engine, so it is taken before anything is torn down.
  finishRecord();
  view_.reset();
}

void WindowGame::boot() {
  std::uint32_t seed = options_.seed ? *options_.seed : std::random_device{}();
  engine().random().seed(seed);
  if (options_.recordsFolder) {
    try {
      startRecord(seed);
    } catch (const std::exception& e) {
      engine().log().warning(std::string("this session is not recorded: ") + e.what());
    }
  }
  run_->boot();
}

void WindowGame::startRecord(std::uint32_t seed) {
  SessionStart start;
  start.gameVersion = gameVersion();
  start.contentDigest = contentDigest(options_.run.contentRoot);
  start.seed = seed;
  start.firstScene = options_.run.firstScene;
  start.screenWidth = engine().input().screenWidth;
  start.screenHeight = engine().input().screenHeight;
  for (const auto& [key, value] : engine().prefs().entries()) start.prefs[key] = value;
  if (engine::DesktopHost* h = host()) {
    start.adType = h->settings().adType;
    start.language = h->settings().language;
    start.videoAnswer = engine::videoOutcomeName(h->settings().video) + std::string(" after ") +
                        exactNumber(h->settings().videoSeconds) + " s";
  }
  for (const game::SceneFieldOverride& o : options_.run.fieldOverrides)
    if (o.type == "ADManager" && o.field == "Locale_area") start.market = o.value;
  std::filesystem::path file = newSessionRecordFile(*options_.recordsFolder, options_.recordsKept);
  recorder_ = std::make_unique<SessionRecorder>(file, start);
  engine::HostBridge::require(engine()).setDeliveryObserver(
      [this](const std::string& method, const std::optional<std::string>& arg) { delivered_.push_back({method, arg}); });
}

// Called at the end of run and again by the destructor, which covers a run that ended by an
// exception. The check makes the second call do nothing.
void WindowGame::finishRecord() {
  if (!recorder_ || recorder_->finished()) return;
  recorder_->finish(stateDigest(engine()));
}

std::optional<std::filesystem::path> WindowGame::saveRecordCopy() {
  if (!recorder_) {
    std::cout << "this session is not recorded, so there is no record to save\n";
    return std::nullopt;
  }
  try {
    // Reading the folder without a test is fine here, because a recorder is only made when
    // recordsFolder is set.
    std::filesystem::path copy = newReportFile(*options_.recordsFolder);
    recorder_->saveCopy(copy, stateDigest(engine()));
    // Said on the console whatever the log shows: the player asked for it.
    std::cout << "session record saved: " << copy.string() << std::endl;
    return copy;
  } catch (const std::exception& e) {
    engine().log().error(std::string("session record not saved: ") + e.what());
    return std::nullopt;
  }
}

void WindowGame::layoutScreen() {
  int w = 0, h = 0;
  context_.drawableSize(w, h);
  const engine::ScreenSettings& shape = engine().statics<engine::ScreenSettings>();
  engine::PixelRect vp = engine::screenArea(w, h, shape.orientation, shape.portrait);
  if (vp.width > 0 && vp.height > 0) {
    engine().input().screenWidth = vp.width;
    engine().input().screenHeight = vp.height;
  }
}

bool WindowGame::toScreen(float x, float y, engine::Vec2& screen) const {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(context_.window(), &ww, &wh);
  context_.drawableSize(dw, dh);
  if (ww <= 0 || wh <= 0) return false;
  // Points to drawable pixels (they differ on high-DPI screens), then into the game's area.
  float px = x * static_cast<float>(dw) / ww;
  float pyUp = dh - y * static_cast<float>(dh) / wh;
  const engine::ScreenSettings& shape = run_->engine().statics<engine::ScreenSettings>();
  engine::PixelRect vp = engine::screenArea(dw, dh, shape.orientation, shape.portrait);
  float sx = px - vp.x, sy = pyUp - vp.y;
  bool inside = sx >= 0 && sy >= 0 && sx <= vp.width && sy <= vp.height;
  screen = {std::clamp(sx, 0.0f, static_cast<float>(vp.width)), std::clamp(sy, 0.0f, static_cast<float>(vp.height))};
  return inside;
}

void WindowGame::handleEvent(const SDL_Event& ev) {
  engine::Vec2 p;
  switch (ev.type) {
    case SDL_QUIT: quit_ = true; break;
    // A phone's app going away and coming back; a desktop window minimised or hidden.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: goToBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: comeToForeground(); break;
    case SDL_APP_LOWMEMORY: engine().lowMemory(); break;
    // Android lost the GL context while the app was away, and SDL made a new one.
    case SDL_RENDER_DEVICE_RESET:
      context_.adoptCurrentContext();
      view_->renderer().rebuildGpuObjects();
      engine().log().info("the GL context was lost: every GPU object was made again");
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: touches_.cancelAll(); break;
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: goToBackground(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: comeToForeground(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      if (ev.key.repeat) break;
      if (ev.key.keysym.sym == SDLK_F11) toggleFullscreen();
      if (ev.key.keysym.sym == SDLK_F12) screenshotWanted_ = true;
      if (ev.key.keysym.sym == SDLK_F9) recordCopyWanted_ = true;
      if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) {
        // An ad on show takes the back key itself, as a real ad's screen does; the game hears
        // it otherwise.
        if (HostOverlay::covering(engine()))
          host()->closeStandIn();
        else
          engine().input().queueBack();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      if (toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), p)) touches_.down(TouchTracker::kMouse, p);
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), p);
      touches_.move(TouchTracker::kMouse, p);
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), p);
      touches_.up(TouchTracker::kMouse, p);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's copy of the mouse
      int ww = 0, wh = 0;
      SDL_GetWindowSize(context_.window(), &ww, &wh);
      bool inside = toScreen(ev.tfinger.x * ww, ev.tfinger.y * wh, p);
      auto source = static_cast<std::int64_t>(ev.tfinger.fingerId);
      if (ev.type == SDL_FINGERDOWN) {
        if (inside) touches_.down(source, p);
      } else if (ev.type == SDL_FINGERMOTION) {
        touches_.move(source, p);
      } else {
        touches_.up(source, p);
      }
      break;
    }
    default: break;
  }
}

// Touches must reach the engine through here, because the record keeps the first one the game
// really got, after the host has taken its share.
void WindowGame::queueTouch(const engine::Touch& touch) {
  if (!firstTouch_) firstTouch_ = touch;
  engine().input().queueTouch(touch);
}

void WindowGame::feedTouches() {
  touches_.frameTouches(frameTouches_);
  engine::Input& input = engine().input();
  bool hostTook = !frameTouches_.empty() && view_->overlay().takeTouch(engine(), frameTouches_.front());
  bool covered = hostTook || HostOverlay::covering(engine());
  engine::Vec2 screen{static_cast<float>(input.screenWidth), static_cast<float>(input.screenHeight)};
  for (engine::Touch t : frameTouches_) {
    bool known = contains(gameFingers_, t.fingerId);
    if (covered) {
      // The host covers the game: a finger the game holds is taken from it.
      if (known) {
        t.phase = engine::TouchPhase::Canceled;
        queueTouch(t);
        std::erase(gameFingers_, t.fingerId);
      }
      continue;
    }
    if (t.phase == engine::TouchPhase::Began) {
      // A press on the host's banner belongs to the host.
      if (host() && host()->view().banner && HostOverlay::bannerRect(screen, HostOverlay::bottomInset(engine())).contains(t.position)) continue;
      // The game plays with one finger: one that comes down while another is held is not the
      // game's for its whole life, so it neither aims nor punches nor becomes the first touch
      // when the first finger lifts.
      if (!gameFingers_.empty()) continue;
      gameFingers_.push_back(t.fingerId);
      queueTouch(t);
    } else if (known) {
      queueTouch(t);
      if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) std::erase(gameFingers_, t.fingerId);
    }
  }
}

void WindowGame::goToBackground() {
  if (engine().inBackground()) return;
  // A finger held as the app goes is gone for good: the game hears it canceled on return.
  touches_.cancelAll();
  engine().enterBackground();
  frameClock_.pause();
}

void WindowGame::comeToForeground() {
  if (!engine().inBackground()) return;
  engine().enterForeground();
  frameClock_.resume();
}

bool WindowGame::loading() const { return run_->nextFrame() != game::GameRun::FrameKind::Play; }

bool WindowGame::step(double dt) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handleEvent(ev);
  if (quit_) return false;
  if (engine().inBackground()) return true;
  layoutScreen();
  firstTouch_.reset();
  delivered_.clear();
  // Load frames and the boot's first frame take no fingers (the latter runs inside the boot in
  // a run whose loads are whole, and a replay plays it so): the fingers wait for the game's
  // next frame. Only the game's frames go into the record.
  if (run_->nextFrame() == game::GameRun::FrameKind::Play) feedTouches();
  if (run_->frame(dt) == game::GameRun::FrameKind::Play) {
    if (recorder_ && engine().input().backPressed()) recorder_->backKey();
    if (recorder_)
      recorder_->frame(dt, engine().input().screenWidth, engine().input().screenHeight, delivered_, firstTouch_);
  }
  if (recordCopyWanted_) {
    recordCopyWanted_ = false;
    saveRecordCopy();
  }
  tally_.afterFrame(engine());
  view_->render(engine());
  if (screenshotWanted_) {
    screenshotWanted_ = false;
    std::filesystem::path folder = screenshotFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    writeScreenshot(newScreenshotFile(folder));
  }
  context_.swap();
  if (host() && host()->exitRequested()) quit_ = true;
  return !quit_;
}

void WindowGame::writeScreenshot(const std::filesystem::path& file) {
  try {
    view_->saveScreenshot(file);
    tally_.addScreenshot(file);
    // Said on the console whatever the log level: the player pressed a key and wants to know.
    std::cout << "screenshot: " << file.string() << std::endl;
  } catch (const std::exception& e) {
    engine().log().error(std::string("screenshot not written: ") + e.what());
  }
}

void WindowGame::toggleFullscreen() {
  SDL_Window* w = context_.window();
  // The desktop flag contains the plain fullscreen bit, so this is true in either kind of
  // fullscreen.
  bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) {
    // The size must be read before the switch, since afterwards SDL reports the fullscreen one.
    SDL_GetWindowSize(w, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(w, 0);
  // Without a window manager SDL keeps believing in the fullscreen size; say it again.
  if (windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(w, windowedWidth_, windowedHeight_);
}

bool WindowGame::tick() {
  if (!engine().inBackground()) return step(frameClock_.nextFrame());
  // Nothing to draw and no time to count: sleep until the system has something to say.
  // A run told to end by itself still wakes once a second to see whether its time is up.
  SDL_Event ev;
  bool got = options_.quitAfterSeconds > 0 ? SDL_WaitEventTimeout(&ev, 1000) : SDL_WaitEvent(&ev);
  if (got) handleEvent(ev);
  return !quit_;
}

int WindowGame::run() {
  double started = frameClock_.now();
  while (true) {
    double start = frameClock_.now();
    bool drew = !engine().inBackground();
    if (!tick()) break;
    // Without vsync (some X servers) the loop would spin: hold it near 60 frames a second.
    double busy = frameClock_.now() - start;
    if (drew && busy < kFrameSeconds - 0.002) SDL_Delay(static_cast<Uint32>((kFrameSeconds - busy) * 1000));
    if (options_.quitAfterSeconds > 0 && frameClock_.now() - started >= options_.quitAfterSeconds) break;
  }
  if (options_.screenshotOnQuit) {
    view_->render(engine());
    writeScreenshot(*options_.screenshotOnQuit);
  }
  finishRecord();
  std::printf("%s\n", tally_.summary().c_str());
  return 0;
}

int runWindowGame(const WindowGameOptions& options) {
  engine::GlContextDef def{.mode = engine::ContextMode::Window};
  if (options.windowSize) std::tie(def.width, def.height) = *options.windowSize;
  engine::GlContext context(def);
  if (context.headless()) throw engine::GlContextError("the window would be hidden: " + context.description());
  WindowGame game(context, options);
  game.boot();
  return game.run();
}

}  // namespace app
