#pragma once
// Helpers for the page and panel tests: the level scene booted at a saved level, its group
// buttons, presses through the canvas as a finger would make them, and events seen on the bus.
#include <string>
#include <vector>

#include "engine/content/content_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_manager.h"
#include "game/ui/level_item.h"
#include "game/ui/level_page.h"
#include "game_harness.h"

namespace game::testing {

struct UiScene {
  GameHarness h;
  std::vector<std::string> events;

  // With the shipped audio manager, as the boot scene leaves it, unless told otherwise.
  explicit UiScene(int savedId = 1, bool withAudio = true) {
    h.prefs.setInt("LastLevelID", savedId);
    if (withAudio) h.e().loadPrefab(h.e().content().root() / "prefabs/audio_manager.json");
    h.loadLevelScene();
    h.frames(1);
  }

  LevelPage_ZAP& page() { return h.find<LevelPage_ZAP>(); }
  // The group buttons in order (those being destroyed left out).
  std::vector<LevelItem_ZAP*> items() {
    std::vector<LevelItem_ZAP*> out;
    for (engine::Transform* c : page().content->transform().children())
      if (!c->object().destroyPending())
        if (auto* item = c->object().getComponent<LevelItem_ZAP>()) out.push_back(item);
    return out;
  }
  bool active(const std::string& path) { return h.at(path).activeInHierarchy(); }

  // Clips of the sounds playing now, the music left out.
  std::vector<std::string> effectsPlaying() {
    std::vector<std::string> out;
    AudioManager_ZAP& audio = *AudioManager_ZAP::Instance();
    for (engine::AudioSource* src : audio.pooledSources())
      if (src->isPlaying() && audio.currentBGM.get() != src && src->clip()) out.push_back(src->clip()->name());
    return out;
  }
  // The current music's clip and whether it plays: "bgm playing", "levelBgm paused", "none".
  std::string music() {
    engine::AudioSource* m = AudioManager_ZAP::Instance()->currentBGM.get();
    if (!m || !m->clip()) return "none";
    return m->clip()->name() + (m->isPlaying() ? " playing" : m->state() == engine::AudioSource::State::Paused ? " paused" : " stopped");
  }

  // Records every emission of these events, in order.
  void watch(std::initializer_list<const char*> names) {
    for (const char* n : names)
      EventManager_ZAP::Instance().On(n, Handler(this, n, [this, n](const ValueArray&) { events.push_back(n); }));
  }

  // A tap at the centre of the object's rectangle, through the canvas's pointer handling.
  void tapOn(engine::SceneObject& o) {
    auto* rt = o.getComponent<engine::ui::RectTransform>();
    if (!rt) throw std::runtime_error("no rectangle on " + o.path());
    std::array<engine::Vec3, 4> c = rt->worldCorners();
    engine::Vec3 centre = (c[0] + c[2]) * 0.5f;
    engine::Vec3 screen = rt->canvas()->camera().worldToScreenPoint(centre);
    for (auto phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
      engine::Touch t;
      t.phase = phase;
      t.position = {screen.x, screen.y};
      h.e().input().queueTouch(t);
      h.frames(1);
    }
  }
  void tapOn(const std::string& path) { tapOn(h.at(path)); }
};

}  // namespace game::testing
