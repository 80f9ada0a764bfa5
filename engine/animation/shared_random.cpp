/*
 * Looks up the run's one generator in the engine's statics, so drawing and seeding act on the same
 * state.
 */
#include "engine/animation/shared_random.h"

#include "engine/scene/engine.h"

namespace engine {

Random& sharedRandom(Engine& engine) { return engine.statics<SharedRandom>().random; }

Random& sharedRandom() { return sharedRandom(Engine::current()); }

void seedSharedRandom(Engine& engine, std::uint32_t seed) { sharedRandom(engine).seed(seed); }

}  // namespace engine
