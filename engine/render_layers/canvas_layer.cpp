#include "engine/render_layers/canvas_layer.h"

#include <cmath>

#include "engine/math/portable_math.h"
#include "engine/render/render_list.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_fonts.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_content.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// A rectangle as the screen sees it: its centre-based axis-aligned box and its turn.
struct ScreenRect {
  // The size is measured along the rectangle's own edges, before the turn. A 100x50 rectangle
  // turned by 90 degrees keeps 100x50 here, while its bounds are 50x100.
  Rect rect;
  float rotationDeg = 0;
  Rect bounds;  // axis-aligned box around the turned corners
};

// Rounding noise of the world matrices (the canvas stands at the screen's centre, a thousand
// pixels out) must not tip a text's pixel-snapped baseline or its size: screen values go to a
// 1/256 grid.
float snap(float v) { return std::round(v * 256.0f) / 256.0f; }

ScreenRect project(ui::RectTransform& rt, const ui::CanvasCamera& cam) {
  std::array<Vec3, 4> w = rt.worldCorners();  // bottom-left, top-left, top-right, bottom-right
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) {
    Vec3 s = cam.worldToScreenPoint(w[i]);
    p[i] = {snap(s.x), snap(s.y)};
  }
  Vec2 across = p[3] - p[0], up = p[1] - p[0];
  float width = std::sqrt(across.x * across.x + across.y * across.y);
  float height = std::sqrt(up.x * up.x + up.y * up.y);
  Vec2 centre = (p[0] + p[2]) * 0.5f;
  ScreenRect out;
  out.rect = {centre.x - width / 2, centre.y - height / 2, width, height};
  out.rotationDeg = width > 0 ? portableAtan2(across.y, across.x) / kDegToRad : 0;
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& v : p) {
    x0 = std::fmin(x0, v.x), x1 = std::fmax(x1, v.x);
    y0 = std::fmin(y0, v.y), y1 = std::fmax(y1, v.y);
  }
  out.bounds = {x0, y0, x1 - x0, y1 - y0};
  return out;
}

// Relies on the anchors being numbered row by row from the top left: value 5 gives column 5 % 3 =
// 2, right, and row 5 / 3 = 1, middle.
void textAlignment(ui::TextAnchor a, HAlign& h, VAlign& v) {
  int i = static_cast<int>(a);
  static constexpr HAlign hs[3] = {HAlign::Left, HAlign::Center, HAlign::Right};
  static constexpr VAlign vs[3] = {VAlign::Top, VAlign::Middle, VAlign::Bottom};
  h = hs[i % 3];
  v = vs[i / 3];
}

// Converts the sprite's pixel rectangle to fractions of its texture: {50, 0, 100, 50} in a 200x100
// texture becomes {0.25, 0, 0.5, 0.5}. Without a usable texture size it returns the full range,
// which avoids a division by zero.
Rect spriteUv(const Sprite& s) {
  const auto& tex = s.texture();
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return {0, 0, 1, 1};
  Rect r = s.rect();
  float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
  return {r.x / w, r.y / h, r.width / w, r.height / h};
}

}  // namespace

void CanvasLayer::gather(Engine& engine, RenderList& list, Renderer&) {
  auto* ui = engine.system<ui::UiSystem>();
  if (!ui) return;
  // Scripts may have moved rectangles since the frame's input phase synced them.
  ui->syncLayouts();
  fonts_ = &ui::ContentFonts::of(engine);
  const std::vector<ui::Canvas*>& canvases = ui->canvases();
  // Highest order first for touches, so drawing walks the list backwards.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    ui::Canvas* canvas = *it;
    // Canvases that are not roots are skipped here because the walk from their root reaches their
    // objects; starting there too would draw them twice.
    if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    ui::CanvasCamera camera = canvas->camera();
    drawTree(canvas->object(), camera, list);
  }
}

void CanvasLayer::drawTree(SceneObject& object, const ui::CanvasCamera& camera,
                           RenderList& list) {
  // Checking the object's own flag is enough: the walk never goes below an inactive object, and
  // gather() has checked the root canvas.
  if (!object.activeSelf() || object.destroyPending()) return;
  auto* rt = object.getComponent<ui::RectTransform>();
  bool clips = false;
  if (rt) {
    if (auto* scroll = object.getComponent<ui::ScrollContent>(); scroll && scroll->isActiveAndEnabled())
      if (ui::RectTransform* viewport = rt->parentRect()) {
        // Pushed before the object's own graphics, so these are clipped along with the children.
        // The clip is the upright box around the viewport, even if the viewport is turned.
        list.pushClip(project(*viewport, camera).bounds);
        clips = true;
      }
    for (const auto& c : object.components()) {
      auto* g = dynamic_cast<ui::Graphic*>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      Color color = g->displayColor();
      // A fully transparent graphic is skipped, but the object's children are still visited.
      if (color.a <= 0) continue;
      if (auto* image = dynamic_cast<ui::Image*>(g)) {
        ScreenRect s = project(*rt, camera);
        if (const auto& sprite = image->activeSprite())
          list.drawTexture(sprite->texture(), s.rect, spriteUv(*sprite), color, s.rotationDeg);
        else
          list.drawRect(s.rect, color, s.rotationDeg);
      } else if (auto* raw = dynamic_cast<ui::RawImage*>(g)) {
        ScreenRect s = project(*rt, camera);
        if (raw->texture)
          list.drawTexture(raw->texture, s.rect, raw->uvRect, color, s.rotationDeg);
        else
          list.drawRect(s.rect, color, s.rotationDeg);
      } else if (auto* text = dynamic_cast<ui::Text*>(g)) {
        if (text->text.empty()) continue;
        ScreenRect s = project(*rt, camera);
        // Screen pixels per canvas unit along the label's own up axis, its scale included.
        const Transform& t = rt->transform();
        Vec3 a = camera.worldToScreenPoint(t.transformPoint({0, 0, 0}));
        Vec3 b = camera.worldToScreenPoint(t.transformPoint({0, 1, 0}));
        // The length of one canvas unit on screen. If it covers 1.5 pixels, a font size of 20 is
        // drawn at 30 pixels.
        float pixelsPerUnit = snap(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)));
        TextStyle style;
        style.size = text->fontSize * pixelsPerUnit;
        style.color = color;
        style.wrap = true;
        textAlignment(text->alignment, style.hAlign, style.vAlign);
        if (const ui::FontAsset* f = fonts_->drawnWith(text->font)) style.font = &f->data();
        if (fonts_->fallback) style.fallback = &fonts_->fallback->data();
        // Labels are laid out in the upright bounds, and no rotation is passed on.
        list.drawText(text->text, s.bounds, style);
      }
    }
  }
  for (Transform* child : object.transform().children()) drawTree(child->object(), camera, list);
  // Must match the push above, or the clip would also cut the siblings drawn next.
  if (clips) list.popClip();
}

}  // namespace engine
