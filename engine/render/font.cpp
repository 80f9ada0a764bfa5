#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Closes the face before the library it belongs to. Being a member of its own, it also cleans up
// when open() throws inside a constructor, where ~Font does not run.
struct Font::Library {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into a neighbour
}

Font::Font(const std::filesystem::path& file) : file_(file), ft_(std::make_unique<Library>()) { open(file.string()); }

Font::Font(const FontData& data) : bytes_(data.bytes), file_(data.file), ft_(std::make_unique<Library>()) {
  open(data.key.empty() ? data.file.string() : data.key);
}

void Font::open(const std::string& name) {
  if (FT_Init_FreeType(&ft_->lib) != 0) throw FontError("cannot start FreeType");
  FT_Error err = 0;
  if (bytes_ && !bytes_->empty()) {
    // FreeType reads this memory for as long as the face lives, without copying it. bytes_ is
    // declared before ft_, so it is released after the face closes.
    err = FT_New_Memory_Face(ft_->lib, bytes_->data(), static_cast<FT_Long>(bytes_->size()), 0, &ft_->face);
    if (err != 0) throw FontError("cannot open font " + name + " (FreeType error " + std::to_string(err) + ")");
  } else {
    err = FT_New_Face(ft_->lib, file_.string().c_str(), 0, &ft_->face);
    if (err != 0)
      throw FontError("cannot open font " + name + " (FreeType error " + std::to_string(err) +
                      (std::filesystem::exists(file_) ? ")" : ", no such file)"));
  }
  if (!FT_IS_SCALABLE(ft_->face)) throw FontError("font " + name + " is not scalable");
}

Font::~Font() = default;

int Font::clampPixelSize(float size) {
  if (!(size > 0)) return kMinPixelSize;  // also NaN
  // The cap at 1e6 keeps the rounded value within int. 12.5 gives 13 and 300 gives 256.
  return std::clamp(static_cast<int>(std::lround(std::min(size, 1e6f))), kMinPixelSize, kMaxPixelSize);
}

void Font::setSize(int px) {
  if (px == currentSize_) return;
  FT_Set_Pixel_Sizes(ft_->face, 0, static_cast<FT_UInt>(px));
  currentSize_ = px;
}

bool Font::hasGlyph(char32_t cp) const { return FT_Get_Char_Index(ft_->face, cp) != 0; }

FontMetrics Font::metrics(int px) {
  px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
  auto it = metrics_.find(px);
  if (it != metrics_.end()) return it->second;
  setSize(px);
  const FT_Size_Metrics& m = ft_->face->size->metrics;
  // FreeType reports these in 1/64 pixel, so 832 is 13 pixels.
  FontMetrics fm{m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f};
  if (fm.lineHeight <= 0) fm.lineHeight = fm.ascender - fm.descender;
  return metrics_.emplace(px, fm).first->second;
}

const GlyphInfo& Font::glyph(char32_t cp, int px) {
  px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
  // Size in the upper half and code point in the lower, so one character at two sizes has two
  // entries.
  std::uint64_t key = (static_cast<std::uint64_t>(px) << 32) | static_cast<std::uint32_t>(cp);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  setSize(px);
  GlyphInfo g;
  FT_UInt index = FT_Get_Char_Index(ft_->face, cp);  // 0: the font's missing-glyph box
  if (FT_Load_Glyph(ft_->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    FT_GlyphSlot slot = ft_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = slot->advance.x / 64.0f;
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.width = std::min(static_cast<int>(bm.width), kPageSize - kPadding);
    g.height = std::min(static_cast<int>(bm.rows), kPageSize - kPadding);
    if (g.width > 0 && g.height > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      int x = 0, y = 0;
      place(g.width, g.height, g.page, x, y);
      GlyphPage& pg = pages_[g.page];
      for (int row = 0; row < g.height; ++row) {
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
        std::memcpy(&pg.pixels[static_cast<std::size_t>(y + row) * kPageSize + x], src, static_cast<std::size_t>(g.width));
      }
      // A 14-row glyph placed at y 20 widens the range to include rows 20 to 33.
      pg.dirtyMinY = std::min(pg.dirtyMinY, y);
      pg.dirtyMaxY = std::max(pg.dirtyMaxY, y + g.height);
      float s = 1.0f / kPageSize;
      g.u0 = x * s, g.v0 = y * s, g.u1 = (x + g.width) * s, g.v1 = (y + g.height) * s;
    } else {
      g.width = g.height = 0;
    }
  }
  // Blank glyphs and failed loads are cached too, so they are not tried again. References into the
  // map survive later insertions.
  return glyphs_.emplace(key, g).first->second;
}

void Font::place(int w, int h, int& page, int& x, int& y) {
  w = std::min(w, kPageSize - kPadding);
  h = std::min(h, kPageSize - kPadding);
  // With shelfX_ at 1000, a glyph 30 wide would need 1031 columns with its padding, so a new shelf
  // starts below the tallest glyph of this one.
  if (pages_.empty() || shelfX_ + w + kPadding > kPageSize) {
    // next shelf
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (pages_.empty() || shelfY_ + h + kPadding > kPageSize) {
    GlyphPage pg;
    pg.pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
    // Minimum above maximum marks an empty range, which the first glyph then sets.
    pg.dirtyMinY = kPageSize;
    pg.dirtyMaxY = 0;
    pages_.push_back(std::move(pg));
    shelfX_ = shelfY_ = shelfHeight_ = 0;
  }
  page = static_cast<int>(pages_.size()) - 1;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h + kPadding);
}

void Font::trim(int maxPages) {
  if (static_cast<int>(pages_.size()) <= maxPages) return;
  glyphs_.clear();
  pages_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  // Page numbers start again at 0, so the generation is what tells an outdated GPU copy from a new
  // page. metrics_ stays, as it does not depend on the atlas.
  ++generation_;
}

}  // namespace engine
