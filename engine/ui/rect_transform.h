#pragma once
// Rectangles of the interface canvas: anchors in the parent's rectangle, a pivot, a size and a
// position relative to the anchors.
//
// A rect transform sits beside its object's plain transform and drives that transform's local
// x and y: the engine only swaps a specialised transform in on an object without a parent, and
// every canvas element has one. The transform keeps z, rotation and scale, and moving it from
// outside (setLocalPosition, setPosition, reparenting) is adopted as a new anchored position, so
// code that knows only transforms can still place an interface element. In scene files the
// place is "anchoredPosition"; a transform "position" gives only z there.
//
// Units are canvas units (the 1080 x 1920 reference); y points up; the local rectangle is
// centred on the pivot, so (0, 0) of the local space is the pivot.
#include <array>

#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace engine::ui {

class Canvas;
class ScrollContent;

class RectTransform final : public Component {
 public:
  RectTransform() = default;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 v);
  void setSizeDelta(Vec2 v);

  // Position of the pivot relative to the anchors' reference point (follows outside moves).
  Vec2 anchoredPosition();
  void setAnchoredPosition(Vec2 v);

  // Size of the rectangle: the parent's size spanned by the anchors, plus sizeDelta. A root
  // canvas's rectangle is the canvas size; a rectangle without a rectangular parent is sizeDelta.
  Vec2 size() const;
  // Keeps the anchors and changes sizeDelta so that size() becomes `size`.
  void setSize(Vec2 size);
  // The rectangle in its own local space, (0, 0) at the pivot.
  Rect rect() const;
  // World corners in the order bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> worldCorners();

  // The rectangle of the parent object, if it has one.
  RectTransform* parentRect() const;
  // The nearest canvas on this object or above it.
  Canvas* canvas() const;

  // Brings the transform's local x, y up to date with the anchors, pivot, sizes and layout of
  // this rectangle and every rectangle above it.
  void sync();
  // The same for this rectangle alone, when the ones above it are known to be up to date.
  void syncSelf();
  // syncSelf for a pass that goes down the tree: `parent` is parentRect() and `parentSize` its
  // size(), both as the pass found them (a sync changes only its own rectangle, so they hold).
  void syncWithin(RectTransform* parent, Vec2 parentSize);
  // size() with the parent's rectangle and size given in the same way.
  Vec2 sizeWithin(const RectTransform* parent, Vec2 parentSize) const;

  // Placed as soon as it is read or woken, so that outside moves are told apart from then on.
  void onFieldsLoaded() override { sync(); }
  void awake() override { sync(); }

  template <typename V>
  void fields(V& v) {
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("sizeDelta", sizeDelta_);
    v("anchoredPosition", anchoredPosition_);
  }

 private:
  friend class ScrollContent;
  Vec2 anchorReference() const {
    RectTransform* parent = parentRect();
    return anchorReferenceWithin(parent, parent ? parent->size() : Vec2{0, 0});
  }
  Vec2 anchorReferenceWithin(const RectTransform* parent, Vec2 parentSize) const;
  Rect rectOfSize(Vec2 size) const;
  // For layouts: placed without syncing (they run inside a sync).
  void place(Vec2 anchor, Vec2 anchoredPosition) {
    anchorMin_ = anchorMax_ = anchor;
    anchoredPosition_ = anchoredPosition;
  }

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{0, 0};
  // What the last sync wrote into the transform, to tell outside moves apart.
  Vec2 written_{0, 0};
  bool hasWritten_ = false;
};

}  // namespace engine::ui
