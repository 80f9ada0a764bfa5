/*
 * Turns pointer events into a look and, on a completed press, into operation calls. The
 * interactable, pressed and over flags together give the state, and the methods that change a flag
 * reapply the look to the target graphic. A press counts only if pointerDown accepted it and the
 * release comes over a button that can still be used; the bindings then run in list order, looked
 * up by name at that moment.
 */
#include "engine/ui/button.h"

#include "engine/scene/engine.h"
#include "engine/ui/image.h"

namespace engine::ui {

void Button::setInteractable(bool v) {
  interactable_ = v;
  // Forgets a held press, so making the button interactable again before the release doesn't let
  // that release click.
  if (!v) pressed_ = false;
  applyState();
}

ButtonState Button::state() const {
  if (!interactable_) return ButtonState::Disabled;
  // A held press dragged off the button matches neither this line nor the next and reads Normal.
  if (pressed_ && over_) return ButtonState::Pressed;
  if (over_ && !pressed_) return ButtonState::Highlighted;
  return ButtonState::Normal;
}

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return object().getComponent<Graphic>();
}

void Button::applyState() {
  Graphic* g = graphic();
  if (!g) return;
  ButtonState s = state();
  switch (transition) {
    case ButtonTransition::None:
      break;
    case ButtonTransition::ColorTint: {
      const Color* c = &normalColor;
      if (s == ButtonState::Highlighted) c = &highlightedColor;
      if (s == ButtonState::Pressed) c = &pressedColor;
      if (s == ButtonState::Disabled) c = &disabledColor;
      g->setTint(*c);
      break;
    }
    case ButtonTransition::SpriteSwap:
      if (auto* image = dynamic_cast<Image*>(g)) {
        // Stays null for Normal, which passes no override sprite.
        std::shared_ptr<Sprite> swap;
        if (s == ButtonState::Highlighted) swap = highlightedSprite;
        if (s == ButtonState::Pressed) swap = pressedSprite;
        if (s == ButtonState::Disabled) swap = disabledSprite;
        image->setOverrideSprite(std::move(swap));
      }
      break;
  }
}

void Button::pointerDown() {
  if (!interactable_ || !isActiveAndEnabled()) return;
  pressed_ = true;
  over_ = true;
  applyState();
}

void Button::pointerOver(bool over) {
  if (over_ == over) return;
  over_ = over;
  applyState();
}

void Button::pointerEnter() { pointerOver(true); }

void Button::pointerExit() { pointerOver(false); }

bool Button::pointerUp(bool over) {
  // Saved before the reset. The flags and look are settled before click, so a binding sees a
  // released button and one that throws doesn't leave it pressed.
  bool wasPressed = pressed_;
  pressed_ = false;
  over_ = false;
  applyState();
  if (!wasPressed || !over || !interactable_ || !isActiveAndEnabled()) return false;
  click();
  return true;
}

bool Button::tap() {
  // A button that refuses the press leaves pressed_ false, so pointerUp returns false without
  // clicking.
  pointerDown();
  return pointerUp(true);
}

void Button::onDisable() {
  pressed_ = false;
  over_ = false;
  applyState();
}

void Button::onFieldsLoaded() {
  for (std::size_t i = 0; i < onClick.size(); ++i) {
    const ButtonBinding& b = onClick[i];
    // Names the exact entry: a bad operation in the second binding is reported as
    // onClick[1].operation.
    std::string field = "onClick[" + std::to_string(i) + "]";
    const TypeInfo* type = engine().registry().find(b.component);
    if (!type) throw FieldError(field + ".component", "unknown component type '" + b.component + "'");
    if (!type->findOperation(b.operation))
      throw FieldError(field + ".operation", b.component + " has no operation '" + b.operation + "'");
  }
  applyState();
}

void Button::click() {
  // By index and by copy: a binding may change the list or deactivate the button.
  for (std::size_t i = 0; i < onClick.size(); ++i) {
    ButtonBinding b = onClick[i];
    std::string where = "button " + object().path() + ", binding " + std::to_string(i);
    SceneObject* target = b.target.get();
    if (!target) throw OperationError(where + ": its target is gone or was never set");
    const TypeInfo* type = engine().registry().find(b.component);
    if (!type) throw OperationError(where + ": unknown component type " + b.component);
    Component* receiver = nullptr;
    for (const auto& c : target->components()) {
      if (type->isInstance(*c)) {
        receiver = c.get();
        break;
      }
    }
    if (!receiver) throw OperationError(where + ": " + target->path() + " has no " + b.component);
    engine().callOperation(*receiver, b.operation, b.argument.empty() ? OpArgs{} : OpArgs{b.argument});
  }
}

}  // namespace engine::ui
