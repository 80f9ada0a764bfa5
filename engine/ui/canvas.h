#pragma once
// The interface canvas: a reference resolution scaled to the screen, and the camera that maps
// screen pixels onto it.
//
// Scaling matches the screen's width by default (matchWidthOrHeight 0): the canvas is always
// 1080 units wide and grows or shrinks in height with the screen's aspect, so a portrait layout
// never loses its sides; anchors to the top and bottom edges absorb the difference in height.
// 1 matches the height instead; values between blend the two logarithmically.
//
// The canvas's own object carries the root rect transform; its rectangle is the canvas size.
// A root canvas is a screen canvas: its world coordinates are screen pixels from the bottom-left
// corner, its root placed at the screen's centre and scaled by the scale factor; layouts below it
// stay in canvas units. The canvas camera looks along the canvas object's +z and spans its
// rectangle exactly, so a screen point maps to the canvas plane whatever pose the canvas has.
#include "engine/math/mat4.h"
#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace engine::ui {

class RectTransform;

// An orthographic camera over a canvas: screen pixels (from the bottom-left) to world rays and back.
struct CanvasCamera {
  Mat4 viewProjection;
  Mat4 inverseViewProjection;
  Vec2 screenSize{1080, 1920};

  Ray screenPointToRay(Vec2 screenPoint) const;
  // Pixels from the bottom-left; z is the depth in -1..1.
  Vec3 worldToScreenPoint(Vec3 world) const;
};

class Canvas final : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  // Instead of matching: the smaller of the two scales, so the canvas is never smaller than its
  // reference either way (a 3:4 tablet gets a wider canvas, a 9:21 phone a taller one).
  bool expand = false;
  // Canvases with a higher order draw over and take touches before those with a lower one.
  int sortingOrder = 0;

  // Canvas units per screen pixel's inverse: screen pixels = canvas units x scaleFactor().
  float scaleFactor() const;
  // The screen in canvas units.
  Vec2 size() const;
  Vec2 screenSize() const;
  CanvasCamera camera() const;
  // The rect transform on the canvas's own object (the root of its layout), if any.
  RectTransform* rectTransform() const;
  // True when no canvas above this one contains it.
  bool isRootCanvas() const;
  // A root canvas's object to the screen's centre at the scale factor (nothing for a nested one);
  // done on activation and at every frame's layout pass, so a resized screen moves it along.
  void placeOnScreen();

  void onEnable() override;
  void onDisable() override;

  template <typename V>
  void fields(V& v) {
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("expand", expand);
    v("sortingOrder", sortingOrder);
  }
};

// The point under `screenPoint` in the local rectangle space of `rect` (pivot at (0, 0)), seen
// through `camera`; false when the ray runs parallel to the rectangle's plane.
bool screenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, const CanvasCamera& camera,
                                        Vec2& localPoint);
// The same through the camera of the rectangle's own canvas; false without a canvas.
bool screenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, Vec2& localPoint);
// True when the screen point falls inside the rectangle.
bool rectangleContainsScreenPoint(RectTransform& rect, Vec2 screenPoint, const CanvasCamera& camera);

}  // namespace engine::ui
