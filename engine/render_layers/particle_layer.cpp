/*
 * Copies the position, size and colour of each particle of the enabled active effects into the
 * render list.
 */
#include "engine/render_layers/particle_layer.h"

#include "engine/animation/particle_effect.h"
#include "engine/render/render_list.h"
#include "engine/scene/camera.h"

namespace engine {

void ParticleLayer::gather(Engine& engine, RenderList& list, Renderer&) {
  // Without a main camera there is no view to draw the particles in, so none are gathered.
  if (ParticleEffect::active(engine).empty() || !Camera::main(engine)) return;
  for (ParticleEffect* effect : ParticleEffect::active(engine)) {
    if (!effect->isActiveAndEnabled()) continue;
    effect->forEachParticle(
        [&](const ParticleView& p) { list.addParticle(p.position, p.size, p.color); });
  }
}

}  // namespace engine
