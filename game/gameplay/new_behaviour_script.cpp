/*
 * Fetches the object's RectTransform at start and writes one log line per world corner; without
 * that component it warns and logs no corners.
 */
#include "game/gameplay/new_behaviour_script.h"

#include "engine/ui/rect_transform.h"
#include "game/gameplay/vector_text.h"

namespace game {

void NewBehaviourScript::start() {
  auto* rect = object().getComponent<engine::ui::RectTransform>();
  if (!rect) {
    engine().log().warning("NewBehaviourScript on " + object().path() + " has no RectTransform");
    return;
  }
  for (const engine::Vec3& corner : rect->worldCorners()) engine().log().info(vectorText(corner));
}

}  // namespace game
