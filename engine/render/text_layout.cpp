/*
 * Breaks text into lines in one pass, then positions them. layout stores each glyph with an offset
 * from its line's start, and each line as a range of glyphs closed by finishLine. place turns
 * those offsets into absolute positions, so it must follow layout; it can be repeated with another
 * rect, since it leaves the offsets alone.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/utf8.h"

namespace engine {

void TextLayout::finishLine(int end, float width) {
  Line& l = lines_.back();
  l.count = end - l.first;
  l.width = width;
}

void TextLayout::layout(Font& font, Font* fallback, std::string_view text, int px, float maxWidth) {
  glyphs_.clear();
  lines_.clear();
  metrics_ = font.metrics(px);
  const GlyphInfo& space = font.glyph(U' ', px);
  bool wrap = maxWidth > 0;

  // There is always one open line, so empty text still has the height of one line.
  lines_.push_back({0, 0, 0});
  float pen = 0;
  float inkWidth = 0;   // up to the end of the last glyph that is not a space
  int breakAt = -1;     // glyph where the next line may start, -1 when none on this line
  float breakWidth = 0; // the line's width when broken there
  bool softLine = false;  // this line began at a wrap, not at '\n'
  char32_t prev = 0;

  auto newLine = [&](int start, float width, bool soft) {
    finishLine(start, width);
    lines_.push_back({start, 0, 0});
    breakAt = -1;
    softLine = soft;
  };

  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = decodeUtf8(text, pos);
    if (c == U'\r') continue;
    if (c == U'\n') {
      newLine(static_cast<int>(glyphs_.size()), inkWidth, false);
      pen = inkWidth = 0;
      prev = 0;
      continue;
    }
    bool isSpace = c == U' ' || c == U'\t' || c == 0x3000;
    // A character that neither font has stays with the main font.
    std::uint8_t face = fallback && c != U'\t' && !font.hasGlyph(c) && fallback->hasGlyph(c) ? 1 : 0;
    const GlyphInfo& g = c == U'\t' ? space : (face ? fallback->glyph(c, px) : font.glyph(c, px));
    float advance = c == U'\t' ? space.advance * 4 : g.advance;
    int index = static_cast<int>(glyphs_.size());
    int lineStart = lines_.back().first;

    if (wrap && isSpace) {
      if (softLine && index == lineStart) continue;  // no spaces at the start of a wrapped line
      // The next line starts after the space, while the stored width ends before it, so trailing
      // spaces do not disturb alignment.
      breakAt = index + 1;
      breakWidth = inkWidth;
    } else if (wrap && index > lineStart) {
      bool prevSpace = prev == U' ' || prev == U'\t' || prev == 0x3000;
      if (!prevSpace && (breaksAnywhere(c) || breaksAnywhere(prev))) {
        breakAt = index;
        breakWidth = inkWidth;
      }
      // Checked only past the first glyph of a line, so a glyph wider than maxWidth still gets
      // placed and each line makes progress.
      if (pen + advance > maxWidth) {
        bool haveBreak = breakAt > lineStart;
        int start = haveBreak ? breakAt : index;  // a word wider than the line splits anywhere
        newLine(start, haveBreak ? breakWidth : inkWidth, true);
        // Glyphs after the break move to the new line. With advances of 10 and maxWidth 50, "abc
        // def" overflows at "e": the first line ends with width 30, "d" shifts from 40 to 0 and
        // "e" goes to 10.
        float shift = start < index ? glyphs_[start].x : pen;
        pen -= shift;
        inkWidth = 0;
        for (int i = start; i < index; ++i) {
          glyphs_[i].x -= shift;
          inkWidth = glyphs_[i].x + glyphs_[i].info->advance;
        }
      }
    }
    glyphs_.push_back({&g, face, pen, 0, 0});
    pen += advance;
    if (!isSpace) inkWidth = pen;
    prev = c;
  }
  finishLine(static_cast<int>(glyphs_.size()), inkWidth);

  width_ = 0;
  for (const Line& l : lines_) width_ = std::max(width_, l.width);
  // Two lines with line height 20, ascender 15 and descender -5 give 20 + 20 = 40.
  height_ = static_cast<float>(lines_.size() - 1) * metrics_.lineHeight + (metrics_.ascender - metrics_.descender);
}

void TextLayout::place(Rect rect, HAlign h, VAlign v) {
  float top;
  switch (v) {
    case VAlign::Top: top = rect.yMax(); break;
    case VAlign::Middle: top = rect.y + (rect.height + height_) * 0.5f; break;
    default: top = rect.y + height_; break;
  }
  // Rounded so that the first baseline sits on a whole unit; y points up, so later lines subtract
  // the line height.
  float baseline = std::round(top - metrics_.ascender);
  for (const Line& l : lines_) {
    float x;
    switch (h) {
      case HAlign::Left: x = rect.x; break;
      // Each line is centred by its own width: 30 in a rect of 100 starts 35 in.
      case HAlign::Center: x = rect.x + (rect.width - l.width) * 0.5f; break;
      default: x = rect.xMax() - l.width; break;
    }
    x = std::round(x);
    for (int i = l.first; i < l.first + l.count; ++i) {
      glyphs_[i].penX = glyphs_[i].x + x;
      glyphs_[i].baseline = baseline;
    }
    baseline -= metrics_.lineHeight;
  }
}

}  // namespace engine
