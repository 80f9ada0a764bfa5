/*
 * Sets the depth mode once, at start, on the camera of its own object, or logs a warning without
 * one.
 */
#include "game/gameplay/grid_depth_fix.h"

#include "engine/scene/camera.h"

namespace game {

void GridDepthFix::start() {
  if (auto* camera = object().getComponent<engine::Camera>()) {
    camera->depthTextureMode = engine::DepthTextureMode::Depth;
  } else {
    engine().log().warning("GridDepthFix on " + object().path() + " has no Camera");
  }
}

}  // namespace game
