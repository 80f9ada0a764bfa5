#pragma once
// Registers the canvas's component types and installs its per-frame system (layouts and the
// pointer, fed by the engine's touch input).
namespace engine {
class Engine;
class TypeRegistry;
}  // namespace engine

namespace engine::ui {

void registerUiTypes(TypeRegistry& r);
void installUi(Engine& engine);

}  // namespace engine::ui
