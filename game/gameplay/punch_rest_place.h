#pragma once
// Where the punch assembly waits on the screen it is shown on. Its rest pose is made for a 9:16
// frame, where the glove sits just under the bottom edge. A screen narrower than that (9:18 to
// 9:21) shows more below the frame, and the glove would show there, cut by the edge; so the
// assembly waits lower, keeping the glove where it is in a 9:16 picture, relative to the
// picture's height.
#include "engine/scene/camera.h"

namespace game {

// How far below its rest pose, along the camera's up axis, the assembly waits; 0 on a screen of
// 9:16 or wider. `gloveBelowView`: how far the glove sits below the camera's forward axis at rest.
float punchRestDrop(const engine::Camera& view, float gloveBelowView);

}  // namespace game
