#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

// Top-down, each rectangle's size found once and handed to its children instead of each child
// asking up the tree again.
void syncTree(SceneObject& o, RectTransform* parent, Vec2 parentSize) {
  if (!o.activeSelf()) return;
  RectTransform* rt = o.getComponent<RectTransform>();
  Vec2 size{0, 0};
  if (rt) {
    rt->syncWithin(parent, parentSize);
    size = rt->sizeWithin(parent, parentSize);
  }
  for (Transform* c : o.transform().children()) syncTree(c->object(), rt, size);
}

// Depth-first in drawing order, so the last hit is the topmost one.
void hitTree(SceneObject& o, Vec2 point, const CanvasCamera& camera, SceneObject*& topmost) {
  if (!o.activeSelf()) return;
  if (RectTransform* rt = o.getComponent<RectTransform>()) {
    bool target = false;
    for (const auto& c : o.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (g && g->raycastTarget && g->isActiveAndEnabled()) target = true;
      auto* b = dynamic_cast<Button*>(c.get());
      if (b && b->isActiveAndEnabled()) target = true;  // a bare button takes touches too
    }
    if (target && rectangleContainsScreenPoint(*rt, point, camera)) topmost = &o;
  }
  for (Transform* c : o.transform().children()) hitTree(c->object(), point, camera, topmost);
}

}  // namespace

void UiSystem::addCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

const std::vector<Canvas*>& UiSystem::canvases() {
  // Orders change rarely; an insertion sort keeps equal orders in registration order and
  // needs no buffer.
  for (std::size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    std::size_t j = i;
    while (j > 0 && canvases_[j - 1]->sortingOrder < c->sortingOrder) {
      canvases_[j] = canvases_[j - 1];
      --j;
    }
    canvases_[j] = c;
  }
  return canvases_;
}

void UiSystem::syncLayouts() {
  for (Canvas* c : canvases())
    if (c->isRootCanvas()) {
      // The canvas's own place and rectangle first; everything below is synced top-down from it.
      c->placeOnScreen();
      RectTransform* rt = c->rectTransform();
      Vec2 size{0, 0};
      if (rt) {
        rt->sync();
        size = rt->size();
      }
      for (Transform* child : c->transform().children()) syncTree(child->object(), rt, size);
    }
}

SceneObject* UiSystem::touchTargetAt(Vec2 point) {
  for (Canvas* c : canvases()) {
    if (!c->isRootCanvas() || !c->isActiveAndEnabled()) continue;  // nested canvases are searched within their root
    CanvasCamera camera = c->camera();
    SceneObject* topmost = nullptr;
    hitTree(c->object(), point, camera, topmost);
    if (topmost) return topmost;
  }
  return nullptr;
}

Button* UiSystem::buttonAt(Vec2 point) {
  SceneObject* topmost = touchTargetAt(point);
  if (!topmost) return nullptr;
  Button* b = topmost->getComponentInParent<Button>();
  return b && b->isActiveAndEnabled() ? b : nullptr;
}

bool UiSystem::touchTakenByCanvas(int fingerId) const {
  return std::find(canvasFingers_.begin(), canvasFingers_.end(), fingerId) != canvasFingers_.end();
}

void UiSystem::onInput() {
  syncLayouts();
  trackTouchOwners();
  Input& in = engine_.input();
  if (in.touchCount() > 0) handleTouch(in.touch(0));
}

void UiSystem::trackTouchOwners() {
  for (int f : endedFingers_) std::erase(canvasFingers_, f);
  endedFingers_.clear();
  Input& in = engine_.input();
  for (int i = 0; i < in.touchCount(); ++i) {
    const Touch& t = in.touch(i);
    if (t.phase == TouchPhase::Began) {
      std::erase(canvasFingers_, t.fingerId);  // a new life for this finger
      if (touchTargetAt(t.position)) canvasFingers_.push_back(t.fingerId);
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      endedFingers_.push_back(t.fingerId);
    }
  }
}

void UiSystem::handleTouch(const Touch& touch) {
  Button* under = buttonAt(touch.position);
  switch (touch.phase) {
    case TouchPhase::Began:
      if (Button* old = pressed_.get()) old->pointerUp(false);
      if (Button* h = hovered_.get()) h->pointerExit();
      hovered_.reset();
      pressed_ = under;
      if (under) under->pointerDown();
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (Button* p = pressed_.get()) {
        p->pointerOver(under == p);
      } else if (under != hovered_.get()) {
        if (Button* h = hovered_.get()) h->pointerExit();
        hovered_ = under;
        if (under) under->pointerEnter();
      }
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
      if (Button* h = hovered_.get()) h->pointerExit();
      hovered_.reset();
      Button* p = pressed_.get();
      pressed_.reset();
      if (p) {
        bool over = touch.phase == TouchPhase::Ended && under == p;
        // A failing binding is logged here, as at every engine boundary; the pointer goes on.
        engine_.guarded(*p, [&] { p->pointerUp(over); });
      }
      break;
    }
  }
}

}  // namespace engine::ui
