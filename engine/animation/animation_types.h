#pragma once
// Registration of the animation components and installation of the run's tween system.
namespace engine {

class Engine;
class TypeRegistry;

// "Animator" and "ParticleEffect".
void registerAnimationTypes(TypeRegistry& registry);
// Adds the TweenSystem to the run (once; a second call does nothing).
void installAnimationSystems(Engine& engine);

}  // namespace engine
