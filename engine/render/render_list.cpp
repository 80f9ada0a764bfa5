/*
 * Records a frame as plain arrays and builds the camera's matrices. A canvas draw puts its data in
 * the array for its kind, and a command with that entry's index in one shared stream. Walking the
 * stream therefore gives quads, texts and clips back in call order although they are stored apart.
 */
#include "engine/render/render_list.h"

#include <cmath>

namespace engine {

Mat4 ViewCamera::view() const {
  // Inverse of the camera's pose: rotate by the conjugate after moving the eye to the origin.
  return Mat4::rotation(rotation.normalized().conjugate()) * Mat4::translation(-position);
}

Mat4 ViewCamera::projection(float aspect) const { return Mat4::perspective(fovY, aspect, nearZ, farZ); }

// The camera, sun, ambient, shadow and canvas size settings keep their values; the recorded items
// and the point light count go. Emptying the quads also releases their hold on textures.
void RenderList::clear() {
  meshes_.clear();
  particles_.clear();
  commands_.clear();
  quads_.clear();
  texts_.clear();
  clips_.clear();
  textStore_.clear();
  clipDepth_ = 0;
  pointLightCount = 0;
}

bool RenderList::addPointLight(const PointLight& light) {
  if (pointLightCount >= kMaxPointLights) return false;
  pointLights[pointLightCount++] = light;
  return true;
}

void RenderList::addMesh(MeshId mesh, const Material& material, const Mat4& world, bool castsShadow) {
  meshes_.push_back({mesh, &material, world, castsShadow});
}

void RenderList::addParticle(Vec3 position, float size, Color color) { particles_.push_back({position, size, color}); }

void RenderList::drawRect(Rect rect, Color color, float rotationDeg) {
  commands_.push_back({CanvasOp::Quad, static_cast<std::uint32_t>(quads_.size())});
  quads_.push_back({rect, {0, 0, 1, 1}, nullptr, color, rotationDeg, {0.5f, 0.5f}});
}

void RenderList::drawTexture(std::shared_ptr<const Texture> texture, Rect rect, Rect uv, Color tint, float rotationDeg,
                             Vec2 pivot) {
  commands_.push_back({CanvasOp::Quad, static_cast<std::uint32_t>(quads_.size())});
  quads_.push_back({rect, uv, std::move(texture), tint, rotationDeg, pivot});
}

void RenderList::drawSprite(const Sprite& sprite, Rect rect, Color tint, float rotationDeg) {
  const auto& tex = sprite.texture();
  Rect uv{0, 0, 1, 1};
  // With no texture, or one of zero size, uv stays whole and nothing is divided by zero. A 64 by
  // 32 sprite at (64, 32) in a 256 by 128 texture gives 0.25 for all four values.
  if (tex && tex->width() > 0 && tex->height() > 0) {
    Rect r = sprite.rect();
    float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    uv = {r.x / w, r.y / h, r.width / w, r.height / h};
  }
  drawTexture(tex, rect, uv, tint, rotationDeg, sprite.pivot());
}

void RenderList::drawText(std::string_view utf8, Rect rect, const TextStyle& style) {
  if (utf8.empty()) return;
  commands_.push_back({CanvasOp::Text, static_cast<std::uint32_t>(texts_.size())});
  // An offset rather than a view, because later appends may move the storage. It has to be taken
  // before the append below.
  texts_.push_back({rect, style, static_cast<std::uint32_t>(textStore_.size()), static_cast<std::uint32_t>(utf8.size())});
  textStore_.append(utf8);
}

void RenderList::pushClip(Rect rect) {
  commands_.push_back({CanvasOp::PushClip, static_cast<std::uint32_t>(clips_.size())});
  clips_.push_back(rect);
  ++clipDepth_;
}

void RenderList::popClip() {
  if (clipDepth_ == 0) return;
  --clipDepth_;
  commands_.push_back({CanvasOp::PopClip, 0});
}

}  // namespace engine
