#pragma once

namespace engine {

// What the last frame cost: every glDraw* call and the triangles it drew. The main pass and the
// canvas count in drawCalls; the sun's shadow map and the camera's depth texture are passes of
// their own, counted apart.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int shadowDrawCalls = 0;
  int shadowTriangles = 0;
  int depthDrawCalls = 0;
};

}  // namespace engine
