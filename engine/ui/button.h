#pragma once
// Buttons: a press and release over the button runs its bindings, the named operations of
// components given in the scene file:
//
//   "onClick": [ { "target": "/Canvas/LevelPage", "component": "LevelPage_ZAP", "operation": "OnClickShare" },
//                { "target": ".", "component": "Probe", "operation": "Say", "argument": "hi" } ]
//
// The look follows the state: normal, highlighted (a finger over it that did not press it),
// pressed, disabled (not interactable), by tinting the target graphic or swapping its sprite.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_store.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Image;

// One press binding: an operation of the first component of that type on the target object,
// with an optional text argument (an empty argument passes none).
struct ButtonBinding {
  Ref<SceneObject> target;
  std::string component;
  std::string operation;
  std::string argument;

  template <typename V>
  void fields(V& v) {
    v("target", target);
    v("component", component);
    v("operation", operation);
    v("argument", argument);
  }
};

enum class ButtonTransition { None, ColorTint, SpriteSwap };
enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class Button : public Component {
 public:
  ButtonTransition transition = ButtonTransition::ColorTint;
  Ref<Graphic> targetGraphic;  // none: the graphic on the button's own object
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  std::shared_ptr<Sprite> highlightedSprite;
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> disabledSprite;
  std::vector<ButtonBinding> onClick;

  bool interactable() const { return interactable_; }
  void setInteractable(bool v);
  ButtonState state() const;

  // The pointer's view of the button (the canvas's pointer handling calls these).
  void pointerDown();
  // Whether the finger that pressed is still over the button.
  void pointerOver(bool over);
  void pointerEnter();
  void pointerExit();
  // Ends a press; runs the bindings when the finger is released over the button. Returns
  // whether they ran. A failing binding stops the ones after it and reaches the caller.
  bool pointerUp(bool over);

  // Runs the bindings in order, as a completed press does.
  void click();
  // A whole press and release over the button, as a player's tap would make it.
  bool tap();

  Graphic* graphic() const;

  void onEnable() override { applyState(); }
  void onDisable() override;
  // Refuses (FieldError) a binding whose component type or operation is not registered.
  void onFieldsLoaded() override;

  template <typename V>
  void fields(V& v) {
    v("interactable", interactable_);
    v("transition", transition);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("highlightedSprite", highlightedSprite);
    v("pressedSprite", pressedSprite);
    v("disabledSprite", disabledSprite);
    v("onClick", onClick);
  }

 private:
  void applyState();

  bool interactable_ = true;
  bool pressed_ = false;  // a finger went down on it and has not been lifted
  bool over_ = false;     // that finger (or a passing one) is over it
};

}  // namespace engine::ui

namespace engine {

template <>
struct EnumNames<ui::ButtonTransition> {
  static constexpr std::pair<ui::ButtonTransition, const char*> entries[] = {
      {ui::ButtonTransition::None, "None"},
      {ui::ButtonTransition::ColorTint, "ColorTint"},
      {ui::ButtonTransition::SpriteSwap, "SpriteSwap"}};
};

}  // namespace engine
