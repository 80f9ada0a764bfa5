#pragma once
// Everything a run of the game needs registered and installed in its engine.
namespace engine {
class Engine;
class TypeRegistry;
}  // namespace engine

namespace game {

void registerCoreTypes(engine::TypeRegistry& r);
void registerDataTypes(engine::TypeRegistry& r);
void registerGameplayTypes(engine::TypeRegistry& r);
void registerUiTypes(engine::TypeRegistry& r);
void registerAudioTypes(engine::TypeRegistry& r);
void registerPlatformTypes(engine::TypeRegistry& r);
void registerLoadingTypes(engine::TypeRegistry& r);
void registerLocalizationTypes(engine::TypeRegistry& r);

// Registers the engine's and the game's component types and installs the engine subsystems.
void installGame(engine::Engine& e);

}  // namespace game
