#include "game/gameplay/punch_rest_place.h"

namespace game {

float punchRestDrop(const engine::Camera& view, float gloveBelowView) {
  float aspect = view.aspect();
  if (aspect >= engine::Camera::kNarrowestFramedAspect) return 0;
  // Such a screen's view is taller by 9:16 over the aspect (camera.h): the glove goes as much
  // further down.
  return gloveBelowView * (engine::Camera::kNarrowestFramedAspect / aspect - 1);
}

}  // namespace game
