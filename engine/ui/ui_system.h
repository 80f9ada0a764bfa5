#pragma once
// The canvas's per-frame work, in the engine's input phase: bring every rectangle's transform
// up to date with its anchors and layouts, then turn the frame's first touch into button
// presses. A touch that begins over the topmost button presses it; ending over that same
// button runs its bindings. Whatever graphic is topmost under the finger takes the touch, so a
// panel's background shields the buttons beneath it; a touch on a child of a button (its
// label, its icon) belongs to the button. A touch that begins over any graphic that takes
// touches belongs to the canvas for its whole life, so the scene behind does not act on it.
#include <vector>

#include "engine/scene/engine.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

class Button;
class RectTransform;

class UiSystem final : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {
    // Every finger of two hands, so that following touches allocates nothing.
    canvasFingers_.reserve(10);
    endedFingers_.reserve(10);
  }

  void onInput() override;

  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  // Active canvases, the highest sorting order first.
  const std::vector<Canvas*>& canvases();

  // Syncs every rectangle below the active root canvases.
  void syncLayouts();
  // The button that a touch at this screen point would go to: the button owning the topmost
  // graphic there, or none when the topmost graphic belongs to no button or nothing is hit.
  Button* buttonAt(Vec2 screenPoint);
  // The button a finger is holding down, if any.
  Button* pressedButton() const { return pressed_.get(); }
  // The topmost object whose graphic or button takes touches at this screen point, if any.
  SceneObject* touchTargetAt(Vec2 screenPoint);
  // Whether this finger's touch began over something on a canvas that takes touches; true
  // until the frame after the touch ends, whatever the finger passes over on its way.
  bool touchTakenByCanvas(int fingerId) const;

 private:
  void handleTouch(const Touch& touch);
  void trackTouchOwners();

  Engine& engine_;
  std::vector<Canvas*> canvases_;
  Ref<Button> pressed_;
  Ref<Button> hovered_;
  std::vector<int> canvasFingers_;
  std::vector<int> endedFingers_;  // leave canvasFingers_ at the next input phase
};

}  // namespace engine::ui
