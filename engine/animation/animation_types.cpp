#include "engine/animation/animation_types.h"

#include <memory>

#include "engine/animation/animator.h"
#include "engine/animation/particle_effect.h"
#include "engine/animation/tween.h"
#include "engine/scene/engine.h"

namespace engine {

void registerAnimationTypes(TypeRegistry& r) {
  // The operations take the parameter name first and its value second; the value falls back to 0
  // or false.
  r.add<Animator>("Animator")
      .op("SetInteger", [](Animator& a, const OpArgs& args) { a.setInteger(args.str(0), args.intOr(1, 0)); })
      .op("SetFloat", [](Animator& a, const OpArgs& args) { a.setFloat(args.str(0), args.floatOr(1, 0)); })
      .op("SetBool", [](Animator& a, const OpArgs& args) { a.setBool(args.str(0), args.boolOr(1, false)); });
  r.add<ParticleEffect>("ParticleEffect").op("Play", &ParticleEffect::play).op("Stop", &ParticleEffect::stop);
}

void installAnimationSystems(Engine& engine) {
  if (!engine.system<TweenSystem>()) engine.addSystem(std::make_unique<TweenSystem>(engine));
  // The run's list of playing effects, made now rather than by the first effect in play.
  (void)ParticleEffect::active(engine);
}

}  // namespace engine
