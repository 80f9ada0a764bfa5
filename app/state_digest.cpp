#include "app/state_digest.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/host/host_bridge.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/engine.h"
#include "game/core/data_manager.h"
#include "game/data/local_data_manager.h"
#include "game/platform/host_methods.h"
#include "game/ui/game_page.h"
#include "game/ui/level_page.h"
#include "game/ui/result_panel.h"
#include "game/ui/setting_panel.h"

namespace app {

namespace {

// Rounds to a step; -0 reads as 0 so that a sign bit cannot split two equal states.
long long rounded(float value, double step) {
  // Counts whole steps, so 1.2346 at a step of 0.001 becomes 1235.
  long long r = std::llround(static_cast<double>(value) / step);
  return r == 0 ? 0 : r;
}

// Angles in 0.1 degree steps, folded into [0, 3600) so that 359.96 and -0.04 agree.
long long roundedAngle(float degrees) {
  // Rounding comes before folding: 359.96 rounds to 3600 and folds to 0. The remainder keeps the
  // sign, so -90 gives -900 and needs 3600 added to become 2700.
  long long r = rounded(degrees, 0.1) % 3600;
  return r < 0 ? r + 3600 : r;
}

// A page that does not exist counts as not shown, just like one that is inactive itself or under
// an inactive parent.
template <typename T>
bool shown(engine::Engine& engine) {
  T* page = engine.findObjectOfType<T>(true);
  return page && page->object().activeInHierarchy();
}

}  // namespace

std::string stateDigestText(engine::Engine& engine) {
  std::string text;
  text += fmt::format("level {}\n", engine.prefs().getInt(game::LocaDataKey_ZAP::LastLevelID, -1));

  text += "standing";
  if (game::DataManager_ZAP* data = game::DataManager_ZAP::Existing())
    for (const std::string& role : data->curLevelRoles) text += " " + role;
  text += "\n";

  for (engine::Rigidbody* body : engine.findObjectsOfType<engine::Rigidbody>()) {
    const engine::Transform& t = body->object().transform();
    engine::Vec3 p = t.position();
    engine::Vec3 e = t.rotation().eulerAngles();
    text += fmt::format("body {} {} {} {} {} {} {}\n", body->object().path(), rounded(p.x, 0.001), rounded(p.y, 0.001),
                        rounded(p.z, 0.001), roundedAngle(e.x), roundedAngle(e.y), roundedAngle(e.z));
  }

  text += "screens";
  if (shown<game::LevelPage_ZAP>(engine)) text += " level-page";
  if (shown<game::GamePage_ZAP>(engine)) text += " game-page";
  if (shown<game::ResultPanel>(engine)) text += " result";
  if (shown<game::SettingPanel>(engine)) text += " settings";
  text += "\n";

  std::vector<std::string> sounds;
  for (engine::AudioSource* source : engine.findObjectsOfType<engine::AudioSource>(true))
    if (source->isPlaying() && source->clip()) sounds.push_back(source->clip()->name());
  std::sort(sounds.begin(), sounds.end());
  text += "sounds";
  for (const std::string& s : sounds) text += " " + s;
  text += "\n";

  // What the game asked of its host, and of that the ads it had shown: a session played in
  // another market or with other answers asks differently.
  if (engine::HostBridge* bridge = engine::HostBridge::find(engine)) {
    const engine::HostCallTally& calls = bridge->callTally();
    text += fmt::format("host calls {} {:016x}\n", calls.count, calls.hash);
    text += "ads shown";
    for (const char* method :
         {game::HostMethod::showBanner, game::HostMethod::showInsert, game::HostMethod::showInsertId,
          game::HostMethod::showInsertIdIndex, game::HostMethod::showInsertSzie, game::HostMethod::FullScreenVideo,
          game::HostMethod::showVideo, game::HostMethod::showNative, game::HostMethod::showNativeImage_self,
          game::HostMethod::showNativeImage_selfId}) {
      auto it = calls.byMethod.find(std::string_view(method));
      if (it != calls.byMethod.end()) text += fmt::format(" {}={}", method, it->second);
    }
    text += "\n";
  }
  return text;
}

std::string stateDigest(engine::Engine& engine) {
  std::uint64_t hash = 14695981039346656037ull;
  // Unsigned bytes matter here: a negative char would be sign-extended and change the upper bits
  // of the hash.
  for (unsigned char c : stateDigestText(engine)) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return fmt::format("{:016x}", hash);
}

}  // namespace app
