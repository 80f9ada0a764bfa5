#pragma once
// The game harness with the recording host installed, and helpers for the ad manager's tests:
// field overrides for the ad manager prefab and the lines the log and the host saw.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_store.h"
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "engine/scene/field_overrides.h"
#include "engine/ui/install_ui.h"
#include "engine/ui/rect_transform.h"
#include "game/platform/ad_manager.h"
#include "game_harness.h"

namespace game::testing {

class AdHarness : public GameHarness {
 public:
  AdHarness() {
    // The ad manager's canvas needs the canvas types.
    if (!engine->registry().find("RectTransform")) engine::ui::registerUiTypes(engine->registry());
  }

  engine::HostBridge& bridge() { return *engine::HostBridge::find(*engine); }

  // Scene-set fields of every ADManager loaded from now on.
  AdHarness& set(const std::string& field, const std::string& value) {
    engine::FieldOverrides::of(*engine).set(*engine, "ADManager", field, value);
    return *this;
  }

  // The shipped ad manager prefab, created now (its creation steps run).
  ADManager& create() {
    engine->loadPrefab(engine->content().root() / "prefabs/ad_manager.json");
    ADManager* ads = ADManager::_instance();
    if (!ads) throw std::runtime_error("no live ad manager");
    return *ads;
  }
  // Created and through its start (one frame of 0 s); the host and log records are cleared.
  ADManager& started() {
    ADManager& ads = create();
    engine->frame(0);
    clear();
    return ads;
  }

  void clear() {
    host->clear();
    log.clear();
  }
  std::vector<std::string> hostLines() const { return host->lines(); }
  // Information lines of the log, in order.
  std::vector<std::string> infoLines() const {
    std::vector<std::string> out;
    for (auto& l : log.lines)
      if (l.level == engine::LogLevel::Info) out.push_back(l.text);
    return out;
  }
  bool logged(const std::string& text) const { return log.contains(engine::LogLevel::Info, text); }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (auto& l : log.lines)
      if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    return out;
  }

  engine::RecordingHost* host = recordingHost;
};

}  // namespace game::testing
