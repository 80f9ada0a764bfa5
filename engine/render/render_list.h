#pragma once
// One frame's worth of things to draw, filled by the engine and drawn by Renderer::render.
// Reuse one list across frames: clear() keeps its storage, so steady play allocates nothing.
// Materials and textures referred to must stay alive until render() returns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/font_data.h"
#include "engine/content/texture.h"
#include "engine/math/mat4.h"
#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/render/mesh_id.h"

namespace engine {

// A camera placed by a world pose; it looks along its own +z with y up (left-handed).
// (The scene's Camera component is engine/scene/camera.h; this is what a frame is seen through.)
struct ViewCamera {
  Vec3 position{0, 0, -10};
  Quat rotation;
  float fovY = 60;  // degrees, vertical
  float nearZ = 0.3f;
  float farZ = 1000;

  Mat4 view() const;
  Mat4 projection(float aspect) const;
};

struct DirectionalLight {
  Vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels
  Color color{1, 1, 1, 1};
};

// Lights a sphere around it, falling off smoothly to nothing at the range.
struct PointLight {
  Vec3 position;
  Color color{1, 1, 1, 1};  // intensity folded in
  float range = 10;
};

// Ambient light blended by the surface normal: sky from above, ground from below.
struct HemisphereAmbient {
  Color sky{0.45f, 0.47f, 0.52f, 1};
  Color ground{0.25f, 0.23f, 0.2f, 1};
};

// The sun's shadow map: every instance marked as a caster darkens the lit surfaces behind it
// (as seen from the sun) over the view out to `distance` from the camera.
struct SunShadows {
  bool enabled = true;
  float strength = 0.8f;  // share of the sun's light a shadow takes away
  float distance = 25;    // metres from the camera that the map covers
  int mapSize = 2048;     // texels along each side
};

struct MeshInstance {
  MeshId mesh;
  const Material* material = nullptr;
  Mat4 world;
  bool castsShadow = false;
};

struct Particle {
  Vec3 position;
  float size = 0.1f;  // diameter in world units
  Color color;
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
  float size = 32;  // pixel height of the font (em), in canvas units
  Color color;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wrap = false;  // break lines to fit the rect's width
  // The font, and the one that draws what it has no glyph for; none: the renderer's default.
  // Like textures, they must stay alive until render() returns.
  const FontData* font = nullptr;
  const FontData* fallback = nullptr;
};

// Canvas coordinates: origin at the bottom-left of the 9:16 viewport, y up, in viewport
// pixels unless RenderList::canvasSize sets a reference size that is stretched to fit.
struct CanvasQuad {
  Rect rect;
  Rect uv{0, 0, 1, 1};  // fractions of the texture, (0,0) its bottom-left
  std::shared_ptr<const Texture> texture;  // empty: a solid quad
  Color color;
  float rotationDeg = 0;  // counter-clockwise about the pivot
  Vec2 pivot{0.5f, 0.5f}; // fraction of rect
};

struct CanvasText {
  Rect rect;
  TextStyle style;
  std::uint32_t offset = 0, length = 0;  // into the list's text storage
};

enum class CanvasOp : std::uint8_t { Quad, Text, PushClip, PopClip };

struct CanvasCommand {
  CanvasOp op;
  std::uint32_t index;  // into quads, texts or clips
};

class RenderList {
 public:
  static constexpr int kMaxPointLights = 4;

  ViewCamera camera;
  Color clearColor{0.2f, 0.3f, 0.4f, 1};
  DirectionalLight light;
  // Beyond kMaxPointLights the later ones are dropped.
  PointLight pointLights[kMaxPointLights];
  int pointLightCount = 0;
  HemisphereAmbient ambient;
  SunShadows shadows;
  // The camera renders its depth into a texture first, for materials with a contactFade.
  bool depthTexture = false;
  Vec2 canvasSize{0, 0};  // (0,0): canvas units are viewport pixels

  void clear();

  void addMesh(MeshId mesh, const Material& material, const Mat4& world, bool castsShadow = false);
  void addParticle(Vec3 position, float size, Color color);
  // False when the list already holds kMaxPointLights.
  bool addPointLight(const PointLight& light);

  // Canvas, drawn over the 3-D scene in the order given.
  void drawRect(Rect rect, Color color, float rotationDeg = 0);
  void drawTexture(std::shared_ptr<const Texture> texture, Rect rect, Rect uv = {0, 0, 1, 1}, Color tint = {},
                   float rotationDeg = 0, Vec2 pivot = {0.5f, 0.5f});
  // The sprite's pixel rect of its texture stretched over rect; rotation is about the pivot.
  void drawSprite(const Sprite& sprite, Rect rect, Color tint = {}, float rotationDeg = 0);
  void drawText(std::string_view utf8, Rect rect, const TextStyle& style);
  // Clips later canvas draws to rect (within any enclosing clip) until the matching pop.
  void pushClip(Rect rect);
  void popClip();  // an unmatched pop is ignored

  const std::vector<MeshInstance>& meshes() const { return meshes_; }
  const std::vector<Particle>& particles() const { return particles_; }
  const std::vector<CanvasCommand>& canvas() const { return commands_; }
  const CanvasQuad& quad(std::uint32_t i) const { return quads_[i]; }
  const CanvasText& text(std::uint32_t i) const { return texts_[i]; }
  std::string_view textOf(const CanvasText& t) const { return std::string_view(textStore_).substr(t.offset, t.length); }
  const Rect& clip(std::uint32_t i) const { return clips_[i]; }

 private:
  std::vector<MeshInstance> meshes_;
  std::vector<Particle> particles_;
  std::vector<CanvasCommand> commands_;
  std::vector<CanvasQuad> quads_;
  std::vector<CanvasText> texts_;
  std::vector<Rect> clips_;
  std::string textStore_;
  int clipDepth_ = 0;
};

}  // namespace engine
