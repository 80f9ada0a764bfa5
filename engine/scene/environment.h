#pragma once
// Scene-wide lighting settings that the renderer reads.
#include "engine/math/rect.h"

namespace engine {

struct Environment {
  Color skyColor{0.78f, 0.86f, 1.0f, 1};
  Color groundColor{0.45f, 0.42f, 0.38f, 1};
  // Bumped by a request to refresh the ambient light from the scene; the renderer picks it up.
  int ambientRefreshRequests = 0;
  void requestAmbientRefresh() { ++ambientRefreshRequests; }
};

}  // namespace engine
