#pragma once
// Lays UTF-8 text out in lines (hard breaks at '\n', optional wrapping: at spaces, or between
// any two CJK characters) and places the lines inside a rect with alignment. The same layout
// serves measuring and drawing, so what is measured is what is drawn. Reuse one object:
// its buffers keep their capacity.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"
#include "engine/render/font.h"
#include "engine/render/render_list.h"

namespace engine {

class TextLayout {
 public:
  struct Glyph {
    const GlyphInfo* info;
    std::uint8_t face = 0;  // 0: the font, 1: the fallback
    float x = 0;         // pen position relative to the line start
    float penX = 0;      // absolute pen position, set by place()
    float baseline = 0;  // set by place()
  };
  struct Line {
    int first = 0, count = 0;  // glyphs
    float width = 0;
  };

  // maxWidth <= 0: no wrapping. A character the font has no glyph for comes from the fallback
  // when it has one (metrics and spaces stay the font's).
  void layout(Font& font, std::string_view utf8, int pixelSize, float maxWidth) {
    layout(font, nullptr, utf8, pixelSize, maxWidth);
  }
  void layout(Font& font, Font* fallback, std::string_view utf8, int pixelSize, float maxWidth);
  // Positions the laid-out lines in rect (canvas units, y up).
  void place(Rect rect, HAlign h, VAlign v);

  // Width of the widest line and height of the block from the first ascender to the last descender.
  Vec2 size() const { return {width_, height_}; }
  const std::vector<Glyph>& glyphs() const { return glyphs_; }
  const std::vector<Line>& lines() const { return lines_; }
  const FontMetrics& metrics() const { return metrics_; }

 private:
  void finishLine(int end, float width);
  std::vector<Glyph> glyphs_;
  std::vector<Line> lines_;
  FontMetrics metrics_;
  float width_ = 0, height_ = 0;
};

}  // namespace engine
