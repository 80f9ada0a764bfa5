#pragma once
// Helpers for the gameplay tests: the level scene with its audio manager, taps at world points,
// and the sounds played, in order.
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "game/audio/audio_manager.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/role.h"
#include "game_harness.h"

namespace game::testing {

struct GameplayScene {
  GameHarness h;

  // The level scene at a saved level, with the audio manager the boot scene would have made.
  void start(int savedId) {
    h.prefs.setInt("LastLevelID", savedId);
    h.e().loadPrefab(std::filesystem::path(KA_CONTENT_DIR) / "prefabs/audio_manager.json");
    h.loadLevelScene();
  }
  void choose() {
    EventManager_ZAP::Instance().Emit(EventName::CHOOSE_LEVEL, emptyArgs());
    h.frames(1);
  }
  GameManager_ZAP& gm() { return h.find<GameManager_ZAP>(); }
  engine::Transform& t(const std::string& path) { return h.at(path).transform(); }

  engine::Vec2 screenOf(engine::Vec3 world) {
    engine::Vec3 s = engine::Camera::main(h.e())->worldToScreenPoint(world);
    return {s.x, s.y};
  }
  void touch(engine::TouchPhase phase, engine::Vec2 at, double dt = 1.0 / 60) {
    engine::Touch touch;
    touch.phase = phase;
    touch.position = at;
    h.e().input().queueTouch(touch);
    h.e().frame(dt);
  }
  // Down, held for a frame, up: one punch.
  void tap(engine::Vec2 at) {
    touch(engine::TouchPhase::Began, at);
    touch(engine::TouchPhase::Stationary, at);
    touch(engine::TouchPhase::Ended, at);
  }
  void tapWorld(engine::Vec3 world) { tap(screenOf(world)); }

  // Names of the clips the audio manager has handed out, oldest first.
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    if (AudioManager_ZAP* audio = AudioManager_ZAP::Instance()) {
      for (auto& s : audio->activeSources)
        if (s && s->clip()) out.push_back(s->clip()->name());
    }
    return out;
  }
  // Those that have not played a sample yet: started since the last frame.
  std::vector<std::string> justStarted() {
    std::vector<std::string> out;
    if (AudioManager_ZAP* audio = AudioManager_ZAP::Instance()) {
      for (auto& s : audio->activeSources)
        if (s && s->clip() && s->isPlaying() && s->time() == 0) out.push_back(s->clip()->name());
    }
    return out;
  }
};

}  // namespace game::testing
