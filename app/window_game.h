#pragma once
// The game in a desktop window: an SDL window (portrait 540 x 960 by default, resizable,
// letterboxed to 9:16, or the whole window once the game lets the screen rotate; high-DPI
// aware), the mouse as the first finger and real touches as fingers, sound on the default
// OpenAL device, the desktop host with its stand-ins drawn over the game. F11 toggles fullscreen, F12 writes a screenshot into the user's pictures folder,
// Escape is the phone's back key, closing the window quits.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_view.h"
#include "app/play_tally.h"
#include "app/screen_shapes.h"
#include "app/session_record.h"
#include "app/touch_tracker.h"
#include "engine/host/desktop_host.h"
#include "engine/log/log.h"
#include "engine/scene/engine.h"
#include "engine/time/frame_clock.h"
#include "game/game_run.h"

union SDL_Event;

namespace engine {
class GlContext;
}  // namespace engine

namespace app {

struct WindowGameOptions {
  // Content, preferences (the user's when no file is named), the desktop host's settings, an
  // audio capture (sound into a WAV file instead of the speakers); the window plays against the
  // desktop host and logs to the console.
  game::GameRunOptions run;
  bool sound = true;  // false: the null device (tests)
  double quitAfterSeconds = 0;                        // > 0: quit by itself after this much real time
  std::optional<std::filesystem::path> screenshotOnQuit;
  // Where the session is recorded (session_record.h), and where F9 saves a copy; no record without.
  std::optional<std::filesystem::path> recordsFolder;
  std::size_t recordsKept = 5;
  std::optional<std::uint32_t> seed;  // the shared random's seed; one from the system's entropy without
  // The console shows log lines from this level up, and a closing summary.
  engine::LogLevel printLevel = engine::LogLevel::Info;
  // A phone's screen (--device, --safe-area), and the window's size for it (540 x 960 without).
  ScreenShapeOptions screenShape{};
  std::optional<std::pair<int, int>> windowSize{};
  // Seconds of real time, for frame times (tests give their own); SDL's counter without.
  std::function<double()> clock{};
};

// Whether SDL can open a real window here; `why` says what is missing when it cannot.
bool displayAvailable(std::string& why);

class WindowGame {
 public:
  // The context is the caller's (a visible window, or a hidden one in tests).
  WindowGame(engine::GlContext& context, const WindowGameOptions& options);
  ~WindowGame();
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  // Loads the run's first scene (the boot scene unless told otherwise) and runs its first frame.
  void boot();
  // One pass of the loop: the window's events, the engine's frame of dt, drawing, the swap.
  // False once the player has quit.
  bool step(double dt);
  // A scene load is in flight, or the boot's first frame is still to come: the next step is not
  // a frame of the game (its loads spread over frames while the workers read).
  bool loading() const;
  // One pass of run's loop: a step with the frame clock's time, or, while the app is in the
  // background, the wait for the next event (no frame, no drawing). False once the player has quit.
  bool tick();
  // Ticks until the player quits, held near 60 frames a second; the process exit code.
  int run();

  void handleEvent(const SDL_Event& event);
  // Window coordinates (points from the top-left) to the game's screen pixels (from the
  // bottom-left of the game's area); false when the point lies in the bars.
  bool toScreen(float windowX, float windowY, engine::Vec2& screen) const;

  engine::Engine& engine() { return run_->engine(); }
  GameView& view() { return *view_; }
  // The desktop host when the run has it (none under --host jni).
  engine::DesktopHost* host() { return run_->desktopHost(); }
  bool quitRequested() const { return quit_; }
  // Levels won and punches thrown so far (the closing line's figures).
  const PlayTally& tally() const { return tally_; }
  // The session's record, while one is written.
  const SessionRecorder* record() const { return recorder_.get(); }
  // Ends the record with the digest of the game as it stands (also done when the window goes).
  void finishRecord();
  // F9: a copy of the record so far, with today's digest, under a name with the date; its path.
  std::optional<std::filesystem::path> saveRecordCopy();

 private:
  void feedTouches();
  void layoutScreen();
  void writeScreenshot(const std::filesystem::path& file);
  void toggleFullscreen();
  void startRecord(std::uint32_t seed);
  void queueTouch(const engine::Touch& touch);
  // The app goes away (background, minimised, hidden) and comes back.
  void goToBackground();
  void comeToForeground();

  engine::GlContext& context_;
  WindowGameOptions options_;
  engine::ConsoleSink console_;
  PlayTally tally_;
  std::unique_ptr<game::GameRun> run_;
  std::unique_ptr<GameView> view_;
  engine::FrameClock frameClock_;
  TouchTracker touches_;
  std::vector<engine::Touch> frameTouches_;
  std::vector<int> gameFingers_;  // fingers whose Began the game has seen
  bool quit_ = false;
  bool screenshotWanted_ = false;
  bool recordCopyWanted_ = false;
  std::unique_ptr<SessionRecorder> recorder_;
  std::vector<RecordedCallback> delivered_;  // this frame's host callbacks
  std::optional<engine::Touch> firstTouch_;  // this frame's first touch, as the game got it
  int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to return to from fullscreen
};

// Opens the window and plays until it closes. Throws engine::GlContextError when no window opens.
int runWindowGame(const WindowGameOptions& options);

}  // namespace app
