/*
 * Works out a rectangle's size and place from its anchors, pivot, sizeDelta and anchored position,
 * and writes the place into the transform's local x and y. Setters store their value and then
 * sync, which starts at the topmost rectangle because a child's place depends on its parent's
 * size. syncWithin handles one rectangle in a fixed order: adopt an outside move, let the layouts
 * act, then write. Sizes are not cached; size() climbs the parents on each call.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_content.h"

namespace engine::ui {

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

void RectTransform::setAnchorMin(Vec2 v) {
  anchorMin_ = v;
  sync();
}

void RectTransform::setAnchorMax(Vec2 v) {
  anchorMax_ = v;
  sync();
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  sync();
}

void RectTransform::setPivot(Vec2 v) {
  pivot_ = v;
  sync();
}

void RectTransform::setSizeDelta(Vec2 v) {
  sizeDelta_ = v;
  sync();
}

Vec2 RectTransform::anchoredPosition() {
  sync();
  return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(Vec2 v) {
  // Adopt any outside move first, so that it does not override the new value afterwards.
  sync();
  anchoredPosition_ = v;
  syncSelf();
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->object().getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return object().getComponentInParent<Canvas>(); }

Vec2 RectTransform::size() const {
  RectTransform* parent = parentRect();
  return sizeWithin(parent, parent ? parent->size() : Vec2{0, 0});
}

Vec2 RectTransform::sizeWithin(const RectTransform* parent, Vec2 parentSize) const {
  if (!parent) {
    if (Canvas* c = object().getComponent<Canvas>(); c && c->enabled()) return c->size();
    return sizeDelta_;
  }
  // With a parent 1080 wide, anchors 0 and 1 and a sizeDelta of -40 give 1040; equal anchors give
  // sizeDelta alone.
  return mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::setSize(Vec2 s) {
  Vec2 parentSize = parentRect() ? parentRect()->size() : Vec2{0, 0};
  // The inverse of sizeWithin: a width of 500 across a 1080 parent with anchors 0 and 1 is stored
  // as -580.
  setSizeDelta(s - mul(parentSize, anchorMax_ - anchorMin_));
}

Rect RectTransform::rect() const { return rectOfSize(size()); }

Rect RectTransform::rectOfSize(Vec2 s) const { return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y}; }

Vec2 RectTransform::anchorReferenceWithin(const RectTransform* parent, Vec2 parentSize) const {
  if (!parent) return {0, 0};
  Rect pr = parent->rectOfSize(parentSize);
  Vec2 origin{pr.x, pr.y};
  Vec2 psize{pr.width, pr.height};
  Vec2 lo = origin + mul(psize, anchorMin_);
  Vec2 hi = origin + mul(psize, anchorMax_);
  // The pivot picks the point between the two anchors. In a parent 1000 wide with a centred pivot,
  // anchors 0 and 1 lie at -500 and 500, so a pivot of 0.25 gives -250.
  return lo + mul(hi - lo, pivot_);
}

std::array<Vec3, 4> RectTransform::worldCorners() {
  sync();
  Rect r = rect();
  const Transform& t = transform();
  return {t.transformPoint({r.x, r.y, 0}), t.transformPoint({r.x, r.yMax(), 0}),
          t.transformPoint({r.xMax(), r.yMax(), 0}), t.transformPoint({r.xMax(), r.y, 0})};
}

void RectTransform::sync() {
  if (RectTransform* p = parentRect()) p->sync();
  syncSelf();
}

void RectTransform::syncSelf() {
  RectTransform* parent = parentRect();
  syncWithin(parent, parent ? parent->size() : Vec2{0, 0});
}

void RectTransform::syncWithin(RectTransform* parent, Vec2 parentSize) {
  // A screen canvas's root stands where its canvas puts it, not at an anchored position.
  if (!parent)
    if (Canvas* own = object().getComponent<Canvas>(); own && own->enabled()) {
      own->placeOnScreen();
      return;
    }
  Transform& t = transform();
  Vec3 lp = t.localPosition();
  // A local position other than the last one written means that something else moved the
  // transform. Before the first write there is nothing to compare with, so the loaded anchored
  // position stands.
  if (hasWritten_ && (lp.x != written_.x || lp.y != written_.y)) {
    anchoredPosition_ = Vec2{lp.x, lp.y} - anchorReferenceWithin(parent, parentSize);
  }
  // A layout settles its own size before its children ask for their places. Neither changes
  // the parent, so its size holds for the whole sync.
  if (ScrollContent* own = object().getComponent<ScrollContent>(); own && own->enabled()) own->fit(*this);
  // Comes after the adoption above, so an enabled layout overrides an outside move of a child it
  // places.
  if (parent) {
    if (ScrollContent* layout = parent->object().getComponent<ScrollContent>(); layout && layout->enabled())
      layout->arrange(*this);
  }
  // The reference is computed again because the layout may just have replaced the anchors.
  Vec2 want = anchorReferenceWithin(parent, parentSize) + anchoredPosition_;
  if (!hasWritten_ || want.x != lp.x || want.y != lp.y) t.setLocalPosition({want.x, want.y, lp.z});
  written_ = want;
  hasWritten_ = true;
}

}  // namespace engine::ui
