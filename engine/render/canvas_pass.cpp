/*
 * Turns a list of canvas commands into GL draw calls. draw walks the commands in order, appends
 * four vertices per visible quad or glyph, and groups neighbours that share a texture and a
 * scissor rectangle into batches. After the walk it uploads glyph pages, indices and vertices,
 * then issues one indexed draw per batch that is not clipped away. Glyph batches carry a font slot
 * and page number instead of a texture id, so a page's texture need not exist until the walk is
 * over.
 */
#include "engine/render/canvas_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_cache.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// Mode 0 takes the texture's colour, 1 uses the red channel as the alpha of white, and 2 is plain
// white; the vertex colour multiplies each. The thresholds lie halfway between modes because the
// value arrives as an interpolated float. Mode 2 ignores the sample, so such a quad can be drawn
// with any texture bound.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  vec4 base = vMode < 0.5 ? t : (vMode < 1.5 ? vec4(1.0, 1.0, 1.0, t.r) : vec4(1.0));
  fragColor = base * vColor;
}
)";

// Clamping first keeps the result within a byte; 0.5 becomes 127.5, which lround takes to 128.
std::uint8_t unorm(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Rectangles that do not meet give a size of 0, never a negative one: spans 0 to 10 and 20 to 25
// give x0 = 20, x1 = 10 and width 0.
PixelRect intersect(PixelRect a, PixelRect b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

CanvasPass::CanvasPass() : program_("canvas", kVertex, kFragment) {
  uProjection_ = program_.uniform("uProjection");
  uTex_ = program_.uniform("uTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array records the attribute layout and the index buffer binding, so both are set
  // while it is bound. Each attribute pointer also captures the buffer in GL_ARRAY_BUFFER at that
  // moment, so vbo_ has to be bound first.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE maps bytes 0 to 255 back to 0 to 1 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, mode)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
}

CanvasPass::~CanvasPass() {
  // Only the glyph page textures belong to this pass; ids obtained from the TextureCache are not
  // deleted here.
  for (GlyphTextures& g : glyphTextures_)
    if (!g.pages.empty()) glDeleteTextures(static_cast<GLsizei>(g.pages.size()), g.pages.data());
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
}

void CanvasPass::addQuad(const Vec2 c[4], Rect st, Color col, float mode, std::uint64_t texture) {
  // st: GL texture coordinates, (x, y) at corner 0 (bottom-left) to (xMax, yMax) at corner 2.
  std::uint8_t r = unorm(col.r), g = unorm(col.g), b = unorm(col.b), a = unorm(col.a);
  // An alpha that rounds to 0, below about 0.002, adds no vertices and so cannot split a batch
  // either.
  if (a == 0) return;
  vertices_.push_back({c[0].x, c[0].y, st.x, st.y, r, g, b, a, mode});
  vertices_.push_back({c[1].x, c[1].y, st.xMax(), st.y, r, g, b, a, mode});
  vertices_.push_back({c[2].x, c[2].y, st.xMax(), st.yMax(), r, g, b, a, mode});
  vertices_.push_back({c[3].x, c[3].y, st.x, st.yMax(), r, g, b, a, mode});
  // The quad's own index, counted after its vertices went in: 12 vertices give 12 / 4 - 1 = 2.
  std::uint32_t quad = static_cast<std::uint32_t>(vertices_.size() / 4 - 1);
  if (!batches_.empty()) {
    Batch& last = batches_.back();
    // Only the last batch may take the quad; joining an earlier one would change the painting
    // order.
    bool sameTexture = texture == kAnyTexture || last.texture == kAnyTexture || texture == last.texture;
    if (sameTexture && last.scissor == scissor_) {
      // A batch without a texture adopts the first real one: a plain quad, one with texture 7 and
      // another plain quad make a single batch with texture 7.
      if (last.texture == kAnyTexture) last.texture = texture;
      ++last.quadCount;
      return;
    }
  }
  batches_.push_back({texture, scissor_, quad, 1});
}

void CanvasPass::addText(const RenderList& list, const CanvasText& t, FontSet& fonts) {
  int px = Font::clampPixelSize(t.style.size);
  int slots[2] = {fonts.slot(t.style.font), t.style.fallback ? fonts.slot(t.style.fallback) : -1};
  // A fallback in the same slot as the main font is dropped, as it could supply nothing more.
  Font* fallback = slots[1] >= 0 && slots[1] != slots[0] ? &fonts.at(slots[1]) : nullptr;
  layout_.layout(fonts.at(slots[0]), fallback, list.textOf(t), px, t.style.wrap ? t.rect.width : 0);
  layout_.place(t.rect, t.style.hAlign, t.style.vAlign);
  for (const TextLayout::Glyph& g : layout_.glyphs()) {
    const GlyphInfo& info = *g.info;
    // A glyph with a negative page has no texture to sample, so it gets no quad.
    if (info.page < 0) continue;
    float left = g.penX + info.bearingX, top = g.baseline + info.bearingY;
    float right = left + info.width, bottom = top - info.height;
    Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    // Atlas rows run top-down, so the quad's bottom takes v1.
    Rect st{info.u0, info.v1, info.u1 - info.u0, info.v0 - info.v1};
    std::uint64_t slot = static_cast<std::uint64_t>(slots[g.face]);
    // The key holds the glyph flag, the font slot from kSlotShift upwards and the page below it;
    // draw takes it apart the same way, so the two must change together.
    addQuad(corners, st, t.style.color, 1, kGlyphPage | slot << kSlotShift | static_cast<std::uint64_t>(info.page));
  }
}

void CanvasPass::syncGlyphPages(Font& font, GlyphTextures& textures) {
  // A new generation makes the old page textures stale: all are deleted, and the loop below
  // uploads every page again in full.
  if (font.generation() != textures.generation) {
    if (!textures.pages.empty()) glDeleteTextures(static_cast<GLsizei>(textures.pages.size()), textures.pages.data());
    textures.pages.clear();
    textures.generation = font.generation();
  }
  // Pages hold one byte per pixel with no padding between rows, while GL's default alignment of 4
  // could expect some.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < font.pageCount(); ++i) {
    GlyphPage& page = font.page(i);
    // Textures are appended in page order, so pages[i] always belongs to page i.
    if (i >= static_cast<int>(textures.pages.size())) {
      GLuint id = 0;
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kPageSize, Font::kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                   page.pixels.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      textures.pages.push_back(id);
    } else if (page.dirtyMaxY > page.dirtyMinY) {
      glBindTexture(GL_TEXTURE_2D, textures.pages[i]);
      // The end row is exclusive: dirtyMinY 10 and dirtyMaxY 14 send the four full rows 10 to 13.
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, page.dirtyMinY, Font::kPageSize, page.dirtyMaxY - page.dirtyMinY, GL_RED,
                      GL_UNSIGNED_BYTE, &page.pixels[static_cast<std::size_t>(page.dirtyMinY) * Font::kPageSize]);
    }
    // An inverted range means nothing is dirty. It is reset after a full upload too, or the same
    // rows would be sent again next time.
    page.dirtyMinY = Font::kPageSize;
    page.dirtyMaxY = 0;
  }
}

// The index pattern depends only on the quad count, so the buffer is rebuilt only to grow. Growing
// at least twofold keeps that rare: room for 100 and a need of 101 gives 200.
void CanvasPass::ensureIndices(std::size_t quads) {
  if (quads <= iboQuads_) return;
  std::size_t n = std::max(quads, iboQuads_ * 2);
  indexScratch_.clear();
  indexScratch_.reserve(n * 6);
  for (std::uint32_t q = 0; q < n; ++q) {
    std::uint32_t v = q * 4;
    // Two triangles share the diagonal from corner 0 to corner 2; quad 1 gives 4, 5, 6 and 4, 6,
    // 7.
    indexScratch_.insert(indexScratch_.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
  }
  // The index buffer binding belongs to the bound vertex array, so vao_ must be current before it
  // is touched.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
               indexScratch_.data(), GL_STATIC_DRAW);
  iboQuads_ = n;
}

void CanvasPass::draw(const RenderList& list, PixelRect viewport, TextureCache& textures, FontSet* fonts,
                      RenderStats& stats) {
  if (list.canvas().empty() || viewport.width <= 0 || viewport.height <= 0) return;
  // A canvas size that is not positive falls back to the viewport's, making one canvas unit one
  // pixel. A canvas 800 wide in a viewport of 1600 gives scaleX_ = 2.
  float cw = list.canvasSize.x > 0 ? list.canvasSize.x : static_cast<float>(viewport.width);
  float ch = list.canvasSize.y > 0 ? list.canvasSize.y : static_cast<float>(viewport.height);
  scaleX_ = viewport.width / cw;
  scaleY_ = viewport.height / ch;
  scissor_ = viewport;
  vertices_.clear();
  batches_.clear();
  clipStack_.clear();

  for (const CanvasCommand& cmd : list.canvas()) {
    switch (cmd.op) {
      case CanvasOp::Quad: {
        const CanvasQuad& q = list.quad(cmd.index);
        Rect r = q.rect;
        Vec2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
        if (q.rotationDeg != 0) {
          // The pivot is a fraction of the rectangle, so (0.5, 0.5) turns it about its centre. At
          // 90 degrees an offset of (1, 0) becomes (0, 1), anticlockwise with y up.
          Vec2 p{r.x + q.pivot.x * r.width, r.y + q.pivot.y * r.height};
          float a = q.rotationDeg * kDegToRad, cs = std::cos(a), sn = std::sin(a);
          for (Vec2& v : c) {
            Vec2 d = v - p;
            v = {p.x + d.x * cs - d.y * sn, p.y + d.x * sn + d.y * cs};
          }
        }
        if (q.texture) {
          // Texture rows are stored top first: flip uv's v into GL's t.
          Rect st{q.uv.x, 1.0f - q.uv.y, q.uv.width, -q.uv.height};
          addQuad(c, st, q.color, 0, textures.get(q.texture));
        } else {
          addQuad(c, {0, 0, 1, 1}, q.color, 2, kAnyTexture);
        }
        break;
      }
      case CanvasOp::Text:
        if (fonts) addText(list, list.text(cmd.index), *fonts);
        break;
      case CanvasOp::PushClip: {
        const Rect& r = list.clip(cmd.index);
        // Each edge is rounded on its own instead of rounding a width, so clips that share an edge
        // meet on the same pixel. At scale 1.5, x from 1 to 4 becomes 2 to 6.
        int x0 = viewport.x + static_cast<int>(std::floor(r.x * scaleX_ + 0.5f));
        int y0 = viewport.y + static_cast<int>(std::floor(r.y * scaleY_ + 0.5f));
        int x1 = viewport.x + static_cast<int>(std::floor(r.xMax() * scaleX_ + 0.5f));
        int y1 = viewport.y + static_cast<int>(std::floor(r.yMax() * scaleY_ + 0.5f));
        clipStack_.push_back(scissor_);
        // Intersecting with the current scissor means a nested clip can only shrink the area;
        // PopClip restores the saved one.
        scissor_ = intersect(scissor_, {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
        break;
      }
      case CanvasOp::PopClip:
        // A pop without a matching push is ignored and leaves the current scissor in place.
        if (!clipStack_.empty()) {
          scissor_ = clipStack_.back();
          clipStack_.pop_back();
        }
        break;
    }
  }
  if (batches_.empty()) return;
  if (fonts) {
    if (glyphTextures_.size() < static_cast<std::size_t>(fonts->size())) glyphTextures_.resize(static_cast<std::size_t>(fonts->size()));
    // This has to follow the walk, so that glyphs laid out by addText are in the textures before
    // any batch samples them.
    for (int i = 0; i < fonts->size(); ++i) syncGlyphPages(fonts->at(i), glyphTextures_[static_cast<std::size_t>(i)]);
  }

  std::size_t quads = vertices_.size() / 4;
  ensureIndices(quads);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  std::size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > vboCapacity_) vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
  // Passing null gives the buffer fresh storage on each draw, so the driver need not wait for
  // earlier draws still reading the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

  glUseProgram(program_.id());
  // Canvas y runs upwards from 0 at the bottom to ch at the top.
  Mat4 projection = Mat4::orthographic(0, cw, 0, ch, -1, 1);
  glUniformMatrix4fv(uProjection_, 1, GL_FALSE, projection.data());
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches_) {
    if (b.scissor.width <= 0 || b.scissor.height <= 0) continue;  // clipped away entirely
    GLuint tex = textures.white();
    if (b.texture != kAnyTexture) {
      if (b.texture & kGlyphPage) {
        std::size_t slot = static_cast<std::size_t>((b.texture & ~kGlyphPage) >> kSlotShift);
        std::size_t page = static_cast<std::size_t>(b.texture & ((1ull << kSlotShift) - 1));
        if (slot < glyphTextures_.size() && page < glyphTextures_[slot].pages.size()) tex = glyphTextures_[slot].pages[page];
      } else {
        tex = static_cast<GLuint>(b.texture);
      }
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    glScissor(b.scissor.x, b.scissor.y, b.scissor.width, b.scissor.height);
    // The offset is in bytes, with six 4-byte indices per quad: firstQuad 3 starts at 72.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstQuad) * 6 * sizeof(std::uint32_t)));
    stats.drawCalls += 1;
    stats.triangles += static_cast<int>(b.quadCount) * 2;
  }
  glBindVertexArray(0);
  // Widens the scissor to the whole viewport again, or later drawing would inherit the last
  // batch's clip.
  glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
}

}  // namespace engine
