#pragma once
// A FreeType font with glyphs rasterised on demand into atlas pages (8-bit coverage) kept on
// the CPU; the renderer copies changed rows of a page to the GPU before drawing text.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/content/font_data.h"

namespace engine {

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GlyphInfo {
  float advance = 0;        // pixels to the next pen position
  int bearingX = 0;         // left edge of the bitmap from the pen
  int bearingY = 0;         // top edge of the bitmap above the baseline
  int width = 0, height = 0;
  int page = -1;            // atlas page, -1 when the glyph has no pixels (a space)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the page; v0 is the bitmap's top row
};

struct FontMetrics {
  float ascender = 0;   // above the baseline, positive
  float descender = 0;  // below the baseline, negative
  float lineHeight = 0; // baseline to baseline
};

struct GlyphPage {
  std::vector<std::uint8_t> pixels;  // kPageSize * kPageSize, row 0 first
  int dirtyMinY = 0, dirtyMaxY = 0;  // rows [min, max) changed since the last upload
};

class Font {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 256;

  // Opens the first face of the file (a .ttc holds several). Throws FontError naming it.
  explicit Font(const std::filesystem::path& file);
  // From the content's bytes when it has them (kept alive by the font), else from its file.
  explicit Font(const FontData& data);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static int clampPixelSize(float size);
  // Pixel sizes outside [kMinPixelSize, kMaxPixelSize] are clamped.
  const GlyphInfo& glyph(char32_t codepoint, int pixelSize);
  FontMetrics metrics(int pixelSize);
  bool hasGlyph(char32_t codepoint) const;

  int pageCount() const { return static_cast<int>(pages_.size()); }
  GlyphPage& page(int i) { return pages_[i]; }
  // Bumped whenever the atlas is thrown away (see trim); GPU copies must be rebuilt then.
  std::uint32_t generation() const { return generation_; }
  // Drops every glyph when more than maxPages pages are in use. Call between frames only:
  // references from glyph() stay valid until then.
  void trim(int maxPages);

 private:
  struct Library;
  void setSize(int pixelSize);
  void place(int w, int h, int& page, int& x, int& y);

  void open(const std::string& name);

  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::filesystem::path file_;
  std::unique_ptr<Library> ft_;
  std::unordered_map<std::uint64_t, GlyphInfo> glyphs_;
  std::unordered_map<int, FontMetrics> metrics_;
  std::vector<GlyphPage> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  int currentSize_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
