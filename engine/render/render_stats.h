#pragma once

namespace engine {

// What the last frame cost: every glDraw* call and the triangles it drew.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
};

}  // namespace engine
