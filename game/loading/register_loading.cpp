/*
 * Makes the loading component and the asset manager known to the type registry and exposes their
 * methods as named operations. The lambdas adapt loosely typed arguments to the real signatures.
 */
#include "engine/scene/type_registry.h"
#include "engine/content/content_store.h"
#include "game/game_types.h"
#include "game/loading/assets_manager.h"
#include "game/loading/loading.h"

namespace game {

void registerLoadingTypes(engine::TypeRegistry& r) {
  using Args = engine::OpArgs;
  r.add<Loading_ZAP>("Loading_ZAP")
      .op("Loading", &Loading_ZAP::Loading)
      .op("loadLevelScene", [](Loading_ZAP& l, const Args& a) {
        // Without an argument the default std::nullopt applies, which loadLevelScene turns into an
        // offset of 0.
        if (a.has(0)) {
          l.loadLevelScene(a.floatOr(0, 0));
        } else {
          l.loadLevelScene();
        }
      })
      .op("LoadAudio", [](Loading_ZAP& l, const Args&) { l.startRoutine(l.LoadAudio()); });
  // Operations carry no callbacks: the scene load gets null ones, which it checks before calling,
  // and the label load uses the log-only overload for textures.
  r.add<AssetsManager_ZAP>("AssetsManager_ZAP")
      .op("Init", &AssetsManager_ZAP::Init)
      .op("LoadSceneAsync", [](AssetsManager_ZAP& m, const Args& a) { m.LoadSceneAsync(a.str(0)); })
      .op("LoadSceneWithProgressAsync",
          [](AssetsManager_ZAP& m, const Args& a) { m.LoadSceneWithProgressAsync(a.str(0), nullptr, nullptr); })
      .op("LoadAllAssetsByLabelWithCallback",
          [](AssetsManager_ZAP& m, const Args& a) { m.LoadAllAssetsByLabelWithCallback<engine::Texture>(a.str(0)); });
}

}  // namespace game
