#pragma once
// The desktop's stand-in for what a phone's screen keeps for itself (--device, --safe-area):
// a black strip with the camera's cut-out at the top and the gesture bar at the bottom, drawn
// over everything, so that a picture shows where the game must not put a button.
#include "engine/render/scene_renderer.h"

namespace app {

class CutoutOverlay final : public engine::SceneLayer {
 public:
  void gather(engine::Engine& engine, engine::RenderList& list, engine::Renderer& renderer) override;
};

}  // namespace app
