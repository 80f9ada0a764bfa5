/*
 * Registers the audio components with the engine under their names and gives the audio manager
 * operations that can be called by name. Each lambda unpacks positional arguments and forwards
 * them to the matching method of the manager, while operations without arguments bind the method
 * directly. Left-out arguments of the play and stop operations fall back to the defaults declared
 * in the header; the volume setters and FadeOutAll insist on theirs.
 */
#include "engine/scene/type_registry.h"
#include "game/audio/addressable_audio_player.h"
#include "game/audio/audio_manager.h"
#include "game/game_types.h"

namespace game {

namespace {

// An absent argument throws an error naming the operation, because a fallback of 0 would reach the
// manager as a real volume or duration.
float required(const engine::OpArgs& a, const char* op) {
  if (!a.has(0)) throw engine::OperationError(std::string(op) + " needs a number");
  return a.floatOr(0, 0);
}

}  // namespace

void registerAudioTypes(engine::TypeRegistry& r) {
  r.add<AddressableAudioPlayer>("AddressableAudioPlayer");
  using M = AudioManager_ZAP;
  using engine::OpArgs;
  // Operations with default arguments take those defaults when called with fewer.
  r.add<M>("AudioManager_ZAP")
      .op("PlaySFX", [](M& m, const OpArgs& a) { m.PlaySFX(a.str(0), a.floatOr(1, 1), a.floatOr(2, 1)); })
      .op("PlayUI", [](M& m, const OpArgs& a) { m.PlayUI(a.str(0), a.floatOr(1, 1)); })
      .op("PlayBGM", [](M& m, const OpArgs& a) { m.PlayBGM(a.str(0), a.floatOr(1, 0.5f)); })
      .op("StopBGM", [](M& m, const OpArgs& a) { m.StopBGM(a.floatOr(0, 1)); })
      .op("PauseBGM", &M::PauseBGM)
      .op("ResumeBGM", &M::ResumeBGM)
      .op("StopAllSFX", &M::StopAllSFX)
      .op("FadeOutAll", [](M& m, const OpArgs& a) { m.FadeOutAll(required(a, "FadeOutAll")); })
      .op("SetMasterVolume", [](M& m, const OpArgs& a) { m.SetMasterVolume(required(a, "SetMasterVolume")); })
      .op("SetBGMVolume", [](M& m, const OpArgs& a) { m.SetBGMVolume(required(a, "SetBGMVolume")); })
      .op("SetSFXVolume", [](M& m, const OpArgs& a) { m.SetSFXVolume(required(a, "SetSFXVolume")); })
      .op("SetUIVolume", [](M& m, const OpArgs& a) { m.SetUIVolume(required(a, "SetUIVolume")); });
}

}  // namespace game
