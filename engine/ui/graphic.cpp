/*
 * Finds the rect transform that sits on the same object as the graphic.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return object().getComponent<RectTransform>(); }

}  // namespace engine::ui
