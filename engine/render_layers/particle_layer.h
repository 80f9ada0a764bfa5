#pragma once
// Particles of the playing effects, as camera-facing discs, drawn over the 3-D scene.
#include "engine/render/scene_renderer.h"

namespace engine {

class ParticleLayer final : public SceneLayer {
 public:
  void gather(Engine& engine, RenderList& list, Renderer& renderer) override;
};

}  // namespace engine
