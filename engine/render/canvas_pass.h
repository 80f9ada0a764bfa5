#pragma once
// The 2-D layer: sprites, solid quads and text in canvas units, drawn in list order on top of
// the scene. Consecutive quads that share a texture and a clip go out in one draw; solid
// quads fit in any batch. Glyph atlas pages are copied to the GPU as they fill.
#include <cstdint>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/font.h"
#include "engine/render/font_set.h"
#include "engine/render/render_list.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader.h"
#include "engine/render/text_layout.h"
#include "engine/render/viewport.h"

namespace engine {

class TextureCache;

class CanvasPass {
 public:
  CanvasPass();
  ~CanvasPass();
  CanvasPass(const CanvasPass&) = delete;
  CanvasPass& operator=(const CanvasPass&) = delete;

  // viewport: the letterboxed area in window pixels; fonts may be null when there is no text.
  void draw(const RenderList& list, PixelRect viewport, TextureCache& textures, FontSet* fonts, RenderStats& stats);

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
    float mode;  // 0 texture, 1 glyph coverage, 2 solid colour
  };
  // A texture key is a GL texture name, or kGlyphPage | font slot << kSlotShift | page index
  // for a font's glyph atlas.
  static constexpr std::uint64_t kGlyphPage = 1ull << 40;
  static constexpr int kSlotShift = 20;
  struct GlyphTextures {
    std::vector<GLuint> pages;
    std::uint32_t generation = 0;
  };
  static constexpr std::uint64_t kAnyTexture = ~0ull;
  struct Batch {
    std::uint64_t texture;
    PixelRect scissor;
    std::uint32_t firstQuad, quadCount;
  };

  void addQuad(const Vec2 corners[4], Rect uv, Color c, float mode, std::uint64_t texture);
  void addText(const RenderList& list, const CanvasText& t, FontSet& fonts);
  void syncGlyphPages(Font& font, GlyphTextures& textures);
  void ensureIndices(std::size_t quads);

  ShaderProgram program_;
  GLint uProjection_, uTex_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::size_t vboCapacity_ = 0, iboQuads_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<PixelRect> clipStack_;
  std::vector<std::uint32_t> indexScratch_;
  TextLayout layout_;
  // Canvas units to window pixels.
  float scaleX_ = 1, scaleY_ = 1;
  PixelRect scissor_;
  std::vector<GlyphTextures> glyphTextures_;  // by font slot
};

}  // namespace engine
