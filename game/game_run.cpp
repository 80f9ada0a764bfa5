#include "game/game_run.h"

#include "engine/audio/audio_system.h"
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "engine/content/content_files.h"
#include "engine/content/content_store.h"
#include "engine/net/local_http_server.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/file_pref_store.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/scene/engine.h"
#include "engine/scene/field_overrides.h"
#include "game/game_types.h"
#include "game/platform/host_methods.h"

namespace game {

GameRun::GameRun(GameRunOptions options) : options_(std::move(options)) {
  for (engine::LogSink* sink : options_.logSinks) prefsLog_.addSink(sink);
  engine::PrefStore* prefs = options_.prefs;
  if (!prefs) {
    if (options_.prefsFile) ownPrefs_ = std::make_unique<engine::FilePrefStore>(*options_.prefsFile, prefsLog_);
    else ownPrefs_ = std::make_unique<engine::MemoryPrefStore>();
    prefs = ownPrefs_.get();
  }
  engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{.contentRoot = options_.contentRoot, .prefs = prefs, .lockstepContent = options_.lockstepContent, .spreadSceneLoads = options_.spreadSceneLoads});
  for (engine::LogSink* sink : options_.logSinks) engine_->log().addSink(sink);
  engine_->input().screenWidth = options_.screenWidth;
  engine_->input().screenHeight = options_.screenHeight;
  installGame(*engine_);
  engine::PhysicsSystem::of(*engine_).world().setSolverPasses(options_.solverPasses);
  for (const SceneFieldOverride& o : options_.fieldOverrides) {
    try {
      engine::FieldOverrides::of(*engine_).set(*engine_, o.type, o.field, o.value);
    } catch (const engine::FieldOverrideError& e) {
      throw GameRunError(e.what());
    }
  }
  // The game talks to its host from the boot scene's first frame on.
  installHost();
  openAudio();
}

// The ad server goes first, then the engine (members in reverse): the engine's objects may still
// write preferences as they go.
GameRun::~GameRun() = default;

void GameRun::installHost() {
  switch (options_.host) {
    case RunHost::Recording: {
      auto host = std::make_unique<engine::RecordingHost>();
      answerLikeTheDesktop(*host);
      // Taken before the move on the next line empties host; from then on the bridge owns the
      // object and this is only a way to reach it.
      recordingHost_ = host.get();
      engine::HostBridge::install(*engine_, std::move(host)).setReceiver(kHostReceiver);
      break;
    }
    case RunHost::Desktop: {
      engine::DesktopHostSettings settings = options_.desktopHost;
      // A native reply given in the options is used as it stands, and no ad server is started.
      if (settings.nativeReply.empty()) {
        // The desktop's native ad: pictures of our own, served to this machine only.
        const engine::ContentFiles& files = engine_->content().files();
        // The handler keeps a reference to the engine's content files, so the server must be gone
        // before the engine is. A request for "a.png" is looked up as "ad_assets/a.png".
        adServer_ = std::make_unique<engine::LocalHttpServer>(
            engine::LocalHttpServer::files([&files](const std::string& path) -> std::optional<std::string> {
              std::string content = "ad_assets/" + path;
              if (!files.exists(content)) return std::nullopt;
              auto bytes = files.read(content);
              return std::string(bytes.begin(), bytes.end());
            }));
        settings.nativeReply = desktopNativeReply(adServer_->address());
      }
      auto host = std::make_unique<engine::DesktopHost>(desktopHostTable(), settings, engine_->log());
      desktopHost_ = host.get();
      engine::HostBridge::install(*engine_, std::move(host)).setReceiver(kHostReceiver);
      break;
    }
    case RunHost::Given: {
      // No factory and a factory that returns null end in the same error.
      std::unique_ptr<engine::Host> host = options_.makeHost ? options_.makeHost(*engine_) : nullptr;
      if (!host) throw GameRunError("the run was given no host");
      engine::HostBridge::install(*engine_, std::move(host)).setReceiver(kHostReceiver);
      break;
    }
  }
}

void GameRun::openAudio() {
  if (!options_.speakers && !options_.audioCapture) return;  // the audio system starts on the null device
  try {
    // With a capture file but no speakers, the device is opened headless and still given the file
    // to capture to.
    auto device = engine::openAudioDevice({.headless = !options_.speakers, .captureFile = options_.audioCapture},
                                          engine_->log());
    engine_->system<engine::AudioSystem>()->setDevice(std::move(device));
  } catch (const std::exception& e) {
    throw GameRunError(std::string("cannot capture audio: ") + e.what());
  }
}

std::optional<std::string> GameRun::builtInSceneError(const engine::ContentFiles& files, std::string_view name) {
  std::string shown(name);
  // The folder and the extension are added below, so "level.json" or "a/b" is refused before any
  // lookup.
  if (name.empty() || name.find_first_of("/\\.") != std::string_view::npos)
    return "a built-in scene name has no path in it: \"" + shown + "\"";
  if (!files.mountError().empty()) return std::nullopt;  // the content's own error is told where it is mounted
  if (!files.exists("scenes/" + shown + ".json")) return "no built-in scene \"" + shown + "\" (scenes/" + shown + ".json)";
  return std::nullopt;
}

void GameRun::boot() { boot(options_.firstScene); }

void GameRun::boot(std::string_view scene) {
  if (booted_) throw GameRunError("the run has already booted");
  if (auto error = builtInSceneError(engine_->content().files(), scene)) throw GameRunError(*error);
  booted_ = true;
  engine_->startSceneLoad(std::string(scene));
  if (engine_->loadingScene()) {
    bootFramePending_ = true;  // run by frame() once the scene is in
    return;
  }
  engine_->frame(0);
}

GameRun::FrameKind GameRun::nextFrame() const {
  if (engine_->loadingScene()) return FrameKind::Load;
  return bootFramePending_ ? FrameKind::Boot : FrameKind::Play;
}

GameRun::FrameKind GameRun::frame(double dt) {
  if (engine_->loadingScene()) {
    engine_->frame(dt);
    return FrameKind::Load;
  }
  if (bootFramePending_) {
    bootFramePending_ = false;
    engine_->frame(0);
    return FrameKind::Boot;
  }
  engine_->frame(dt);
  return FrameKind::Play;
}

}  // namespace game
