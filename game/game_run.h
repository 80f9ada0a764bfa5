#pragma once
// One way to put a run of the game together and start it: the engine with every game type, its
// preference store, where its log goes, the host application and the audio device. The window,
// the headless play, the scenario runner and the tests differ only in the options they give.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/desktop_host.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
class ContentFiles;
class Engine;
class Host;
class PrefStore;
class RecordingHost;
}  // namespace engine

namespace engine {
class LocalHttpServer;
}

namespace game {

// The host application the run talks to.
enum class RunHost {
  Recording,  // records every call and answers from a script (tests, scenarios)
  Desktop,    // plays the host's part on a desktop (window, headless play)
  Given,      // made by the caller (the JNI host of --host jni)
};

// "every TYPE loaded from now on has FIELD = VALUE", as the scenario runner's `set` gives it.
struct SceneFieldOverride {
  std::string type, field, value;
};

struct GameRunOptions {
  // Members without a default are given one ({}), so designated initialisers may leave them out.
  std::filesystem::path contentRoot{};
  // The built-in scene the run boots into: the game's boot scene, or another one opened first
  // (the ad test panel "Demo").
  std::string firstScene = "Boot";
  // Content hand-offs in lockstep with the workers, so that the run is the same every time
  // (scenarios, tests); a played game never waits on a worker.
  bool lockstepContent = false;
  // The preference store: the caller's own when given (it outlives the run); otherwise a file
  // store at prefsFile; otherwise a fresh in-memory store.
  engine::PrefStore* prefs = nullptr;
  std::optional<std::filesystem::path> prefsFile{};
  // Every line of the run's log goes to these (the file store's complaints too); not owned.
  std::vector<engine::LogSink*> logSinks{};
  int screenWidth = 1080;
  int screenHeight = 1920;
  RunHost host = RunHost::Recording;
  engine::DesktopHostSettings desktopHost{};  // when host is Desktop
  std::function<std::unique_ptr<engine::Host>(engine::Engine&)> makeHost{};  // when host is Given
  bool speakers = false;                    // the system's audio output; otherwise the null device
  std::optional<std::filesystem::path> audioCapture{};  // what the device renders, into a WAV file
  // Scene-set fields overridden before any scene loads (the command line's --market).
  std::vector<SceneFieldOverride> fieldOverrides{};
  // Built-in scene loads read on the workers and built over load frames that the game does not
  // see (EngineConfig::spreadSceneLoads): a window's run, so that no frame it shows is long.
  bool spreadSceneLoads = false;
  // Who solves the physics: the engine's passes, or Bullet's stock solver (the same numbers).
  engine::SolverPasses solverPasses = engine::SolverPasses::Engine;
};

// A run that cannot be put together (an audio capture that cannot be written, ...).
struct GameRunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class GameRun {
 public:
  // Throws GameRunError when a part asked for cannot be made.
  explicit GameRun(GameRunOptions options);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  engine::Engine& engine() { return *engine_; }
  const GameRunOptions& options() const { return options_; }
  // The run's host when it is of that kind, otherwise null; owned by the run's host bridge.
  engine::RecordingHost* recordingHost() const { return recordingHost_; }
  engine::DesktopHost* desktopHost() const { return desktopHost_; }

  // Loads the options' first scene, or the one named, and runs its first frame of 0 s. Once.
  // An unknown scene is a GameRunError. With spreadSceneLoads the load only starts here: the
  // first frame of 0 s is the first that frame() plays after it.
  void boot();
  void boot(std::string_view scene);
  bool booted() const { return booted_; }

  // What a call of frame() was: a load frame (no game time; nothing of the game ran), the boot's
  // first frame of 0 s, or a frame of the game of `dt`.
  enum class FrameKind { Load, Boot, Play };
  // One frame of a window's loop.
  FrameKind frame(double dt);
  // What the next call of frame() will be.
  FrameKind nextFrame() const;

  static constexpr std::string_view kBootScene = "Boot";

  // Why NAME cannot be opened as a built-in scene of these content files (a name with a path in
  // it, or no such scene), or nothing when it can.
  static std::optional<std::string> builtInSceneError(const engine::ContentFiles& files, std::string_view name);

 private:
  void installHost();
  void openAudio();

  GameRunOptions options_;
  engine::Log prefsLog_;
  std::unique_ptr<engine::PrefStore> ownPrefs_;
  std::unique_ptr<engine::Engine> engine_;
  engine::RecordingHost* recordingHost_ = nullptr;
  engine::DesktopHost* desktopHost_ = nullptr;
  // Serves the desktop's own native ad pictures; goes before the engine whose files it reads.
  std::unique_ptr<engine::LocalHttpServer> adServer_;
  bool booted_ = false;
  bool bootFramePending_ = false;
};

}  // namespace game
