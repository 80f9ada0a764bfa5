#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/scene/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {
// Deep enough for anything layered inside a canvas; the canvas itself sits at depth 0.
constexpr float kDepthRange = 10000;
}  // namespace

Ray CanvasCamera::screenPointToRay(Vec2 p) const {
  // Pixels become -1..1: on a screen 1080 wide, x = 270 gives -0.5. A screen without size gives 0,
  // the centre, instead of dividing by zero.
  float nx = screenSize.x > 0 ? 2 * p.x / screenSize.x - 1 : 0;
  float ny = screenSize.y > 0 ? 2 * p.y / screenSize.y - 1 : 0;
  Vec3 nearPoint = inverseViewProjection.multiplyPointProjective({nx, ny, -1});
  Vec3 farPoint = inverseViewProjection.multiplyPointProjective({nx, ny, 1});
  return {nearPoint, (farPoint - nearPoint).normalized()};
}

Vec3 CanvasCamera::worldToScreenPoint(Vec3 world) const {
  Vec3 ndc = viewProjection.multiplyPointProjective(world);
  return {(ndc.x + 1) * 0.5f * screenSize.x, (ndc.y + 1) * 0.5f * screenSize.y, ndc.z};
}

Vec2 Canvas::screenSize() const {
  const Input& in = engine().input();
  return {static_cast<float>(in.screenWidth), static_cast<float>(in.screenHeight)};
}

float Canvas::scaleFactor() const {
  Vec2 screen = screenSize();
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float m = std::fmin(1.0f, std::fmax(0.0f, matchWidthOrHeight));
  // Expanding matches the width on screens as narrow as the reference or narrower, the height on
  // wider ones: the smaller of the two scales.
  if (expand) m = screen.x * referenceResolution.y > screen.y * referenceResolution.x ? 1.0f : 0.0f;
  float byWidth = std::log2(screen.x / referenceResolution.x);
  float byHeight = std::log2(screen.y / referenceResolution.y);
  return std::exp2(byWidth + (byHeight - byWidth) * m);
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

RectTransform* Canvas::rectTransform() const { return object().getComponent<RectTransform>(); }

bool Canvas::isRootCanvas() const {
  Transform* p = transform().parent();
  return !p || !p->object().getComponentInParent<Canvas>();
}

CanvasCamera Canvas::camera() const {
  // A canvas nested in another is drawn and touched through the outer one's camera.
  if (Transform* p = transform().parent())
    if (Canvas* outer = p->object().getComponentInParent<Canvas>()) return outer->camera();
  Rect r;
  if (RectTransform* rt = rectTransform()) {
    // The sync may place a root canvas or fit its size, so it must come before both the rectangle
    // and worldToLocal() are read.
    rt->sync();
    r = rt->rect();
  } else {
    Vec2 s = size();
    r = {-s.x / 2, -s.y / 2, s.x, s.y};
  }
  CanvasCamera cam;
  cam.screenSize = screenSize();
  Mat4 projection = Mat4::orthographic(r.x, r.xMax(), r.y, r.yMax(), -kDepthRange, kDepthRange);
  cam.viewProjection = projection * transform().worldToLocal();
  cam.inverseViewProjection = cam.viewProjection.inverse();
  return cam;
}

void Canvas::placeOnScreen() {
  if (!isRootCanvas()) return;
  Transform& t = transform();
  Vec2 screen = screenSize();
  float f = scaleFactor();
  Vec3 centre{screen.x / 2, screen.y / 2, t.position().z};
  Vec3 scale{f, f, f};
  // Unchanged most frames; a write would only disturb what watches the transform.
  if (t.position() != centre) t.setPosition(centre);
  if (t.localScale() != scale) t.setLocalScale(scale);
}

void Canvas::onEnable() {
  placeOnScreen();
  // Added only after placement, so the system never receives a root canvas that still has its old
  // position or scale.
  if (UiSystem* s = engine().system<UiSystem>()) s->addCanvas(*this);
}

void Canvas::onDisable() {
  if (UiSystem* s = engine().system<UiSystem>()) s->removeCanvas(*this);
}

bool screenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, const CanvasCamera& camera,
                                        Vec2& localPoint) {
  rect.sync();
  Ray ray = camera.screenPointToRay(screenPoint);
  // Intersect in the rectangle's own space, where its plane is z = 0.
  Mat4 toLocal = rect.transform().worldToLocal();
  Vec3 o = toLocal.transformPoint(ray.origin);
  Vec3 d = toLocal.transformVector(ray.direction);
  if (std::fabs(d.z) < 1e-9f) return false;
  // The canvas scale can leave d longer or shorter than one unit; o and d share the parameter t,
  // so the point is still right. With o.z = -5 and d.z = 0.5, t is 10.
  float t = -o.z / d.z;
  localPoint = {o.x + d.x * t, o.y + d.y * t};
  return true;
}

bool screenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, Vec2& localPoint) {
  Canvas* c = rect.canvas();
  if (!c) return false;
  return screenPointToLocalPointInRectangle(rect, screenPoint, c->camera(), localPoint);
}

bool rectangleContainsScreenPoint(RectTransform& rect, Vec2 screenPoint, const CanvasCamera& camera) {
  Vec2 local;
  // The first call must come first: it fills `local` and syncs the rectangle, which can change the
  // size rect() reports.
  return screenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().contains(local);
}

}  // namespace engine::ui
