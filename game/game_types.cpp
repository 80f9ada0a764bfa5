/*
 * Fills one engine's type registry with the engine's and the game's component types and installs
 * the subsystems beside them, in one fixed sequence of calls.
 */
#include "game/game_types.h"

#include "engine/animation/animation_types.h"
#include "engine/audio/audio_system.h"
#include "engine/net/web_downloads.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/install_ui.h"

namespace game {

void installGame(engine::Engine& e) {
  // Held by reference, so the register calls below add to the engine's own registry and not to a
  // copy.
  engine::TypeRegistry& r = e.registry();
  engine::registerAnimationTypes(r);
  engine::installAnimationSystems(e);
  engine::registerRenderTypes(r);
  engine::installMeshAssets(e);
  engine::registerPhysicsTypes(r);
  engine::installPhysics(e);
  registerCoreTypes(r);
  registerDataTypes(r);
  registerGameplayTypes(r);
  registerUiTypes(r);
  engine::ui::installUi(e);
  engine::installAudio(e);
  engine::WebDownloads::install(e);
  registerAudioTypes(r);
  registerPlatformTypes(r);
  registerLoadingTypes(r);
  registerLocalizationTypes(r);
}

}  // namespace game
