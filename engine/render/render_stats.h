#pragma once

namespace engine {

// Microseconds each pass of the last frame took, its GPU work included; filled only while pass
// timing is on (Renderer::setPassTiming).
struct PassTimes {
  double clear = 0;        // the bars and the clear colour
  double shadowMap = 0;    // the sun's depth map
  double cameraDepth = 0;  // the camera's depth texture
  double opaque = 0;       // the lit 3-D meshes
  double particles = 0;
  double canvas = 0;
  double total() const { return clear + shadowMap + cameraDepth + opaque + particles + canvas; }
};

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
