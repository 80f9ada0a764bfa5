#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/render/utf8.h"
#include "engine/render/viewport.h"
#include "tests/support/content_font.h"

namespace engine {
namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  // Bad input gives one U+FFFD for each byte and not one for each broken sequence: the surrogate's
  // three bytes give three. In "a\x80z" decoding picks up again at the next good byte.
  struct Case {
    std::string text;
    std::u32string want;
  };
  const Case cases[] = {
      {"Lv 1", U"Lv 1"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE5\x85\xB3\xE5\x8D\xA1", U"\u5173\u5361"},  // 关卡
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xE5\x85", U"\uFFFD\uFFFD"},            // cut short
      {"\xC0\x80", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"a\x80z", U"a\uFFFDz"},
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    std::u32string got;
    // Moved on by decodeUtf8(), which has to consume at least one byte even from bad input, or the
    // loop would not end.
    std::size_t pos = 0;
    while (pos < c.text.size()) got.push_back(decodeUtf8(c.text, pos));
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(Letterbox, FitsThePortraitAreaCentred) {
  // For 400 x 300 the width is 300 * 9 / 16 = 168.75, rounded to 169, and the left bar is (400 -
  // 169) / 2 = 115.5, cut to 115. An empty window gives an empty area.
  struct Case {
    int w, h;
    PixelRect want;
  };
  const Case cases[] = {
      {180, 320, {0, 0, 180, 320}},    // exactly 9:16
      {400, 300, {115, 0, 169, 300}},  // landscape: bars left and right
      {180, 400, {0, 40, 180, 320}},   // taller: bars top and bottom
      {1080, 1920, {0, 0, 1080, 1920}},
      {0, 100, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(letterbox(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(ScreenArea, PortraitAndLandscapeKeepTheirAspectAFreeScreenTakesTheWholeWindow) {
  // Landscape in 400 x 300 is 400 * 9 / 16 = 225 high, with (300 - 225) / 2 = 37.5 cut to 37
  // below. A free screen with no width gives all zeros and does not keep the height of 400.
  struct Case {
    ScreenOrientation o;
    int w, h;
    PixelRect want;
  };
  const Case cases[] = {
      {ScreenOrientation::Portrait, 400, 300, {115, 0, 169, 300}},
      {ScreenOrientation::LandscapeLeft, 400, 300, {0, 37, 400, 225}},
      {ScreenOrientation::LandscapeLeft, 320, 180, {0, 0, 320, 180}},
      {ScreenOrientation::AutoRotation, 400, 300, {0, 0, 400, 300}},
      {ScreenOrientation::AutoRotation, 180, 400, {0, 0, 180, 400}},
      {ScreenOrientation::AutoRotation, 0, 400, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(screenArea(c.w, c.h, c.o), c.want) << static_cast<int>(c.o) << " " << c.w << "x" << c.h;
}


// The shipped fonts: a Latin one with no CJK, and a CJK one read from its bytes, as the
// content's archive gives them.
FontData contentFont(const std::string& file) {
  std::ifstream in(std::string(KA_CONTENT_DIR) + "/fonts/" + file, std::ios::binary);
  // The bytes are held by a shared pointer, so they live on in the FontData after this function
  // returns.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return FontData{file, {}, bytes};
}

TEST(TextLayoutFallback, CharactersTheFontLacksComeFromTheFallbackAndTheRestStayInTheFont) {
  Font latin(contentFont("DejaVuSans.ttf"));
  Font cjk(contentFont("wqy-microhei.ttc"));
  // Both facts are needed for the test to mean anything: if the Latin font had this character, the
  // fallback would never be asked.
  ASSERT_FALSE(latin.hasGlyph(U'\u5173'));
  ASSERT_TRUE(cjk.hasGlyph(U'\u5173'));
  TextLayout layout;
  layout.layout(latin, &cjk, "Lv \xE5\x85\xB3", 32, 0);  // "Lv 关"
  ASSERT_EQ(layout.glyphs().size(), 4u);
  std::vector<int> faces;
  for (const auto& g : layout.glyphs()) faces.push_back(g.face);
  EXPECT_EQ(faces, (std::vector<int>{0, 0, 0, 1}));
  // Compares addresses: the layout must point at the very entry that the fallback font returns for
  // this character and size.
  EXPECT_EQ(layout.glyphs()[3].info, &cjk.glyph(U'\u5173', 32)) << "the CJK font's glyph, not the Latin box";
  EXPECT_EQ(layout.metrics().ascender, latin.metrics(32).ascender) << "the line keeps the font's metrics";

  layout.layout(latin, "Lv \xE5\x85\xB3", 32, 0);
  EXPECT_EQ(layout.glyphs()[3].face, 0) << "without a fallback the font draws its own missing-glyph box";
}

TEST(TextLayoutFallback, AFontFromBytesThatAreNoFontIsRefusedByItsName) {
  // There is no path, only bytes, so the name given with them is all the error can use to tell
  // which font failed.
  auto junk = std::make_shared<std::vector<std::uint8_t>>(64, std::uint8_t{7});
  try {
    Font f(FontData{"content.zip/fonts/junk.ttf", {}, junk});
    ADD_FAILURE() << "opened junk as a font";
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find("content.zip/fonts/junk.ttf"), std::string::npos) << e.what();
  }
}

class TextLayoutTest : public ::testing::Test {
 protected:
  Font font{::test::contentFont()};
  TextLayout layout;
};

TEST(Font, NamesAFileItCannotOpen) {
  try {
    Font f("/nonexistent/nofont.ttf");
    ADD_FAILURE() << "opened a missing font";
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/nofont.ttf"), std::string::npos) << e.what();
  }
}

TEST_F(TextLayoutTest, TheDefaultFontHasLatinAndCjkGlyphs) {
  // The string object leaves out the literal's closing zero, which a loop over the literal itself
  // would also test.
  for (char32_t c : std::u32string(U"Level1-20\u5173\u5361\u5F00\u59CB")) EXPECT_TRUE(font.hasGlyph(c)) << int(c);
  const GlyphInfo& g = font.glyph(U'\u5173', 24);
  EXPECT_GT(g.width, 10);
  EXPECT_GE(g.page, 0);
  // Page -1 means the glyph has no picture; the wrapping test uses this to recognise a space.
  EXPECT_EQ(font.glyph(U' ', 24).page, -1) << "a space needs no atlas room";
}

TEST_F(TextLayoutTest, OneLineMeasuresItsAdvancesAndTheFontsHeight) {
  layout.layout(font, "Level 1-20", 24, 0);
  ASSERT_EQ(layout.lines().size(), 1u);
  float sum = 0;
  // The line's width is the plain sum of the advances, so no kerning is added between letters.
  for (char c : std::string("Level 1-20")) sum += font.glyph(static_cast<unsigned char>(c), 24).advance;
  EXPECT_FLOAT_EQ(layout.size().x, sum);
  FontMetrics m = font.metrics(24);
  // The descender is negative, so subtracting it adds the part below the baseline.
  EXPECT_FLOAT_EQ(layout.size().y, m.ascender - m.descender);
  EXPECT_GT(m.ascender, 15);
  EXPECT_LT(m.descender, 0);
}

TEST_F(TextLayoutTest, HardBreaksMakeLines) {
  layout.layout(font, "a\nbb\n\nc", 20, 0);
  ASSERT_EQ(layout.lines().size(), 4u);
  // Two breaks in a row leave an empty line, which still takes its full height: four lines make
  // three steps plus one ascender and descender.
  EXPECT_EQ(layout.lines()[2].count, 0);
  EXPECT_FLOAT_EQ(layout.size().y, 3 * font.metrics(20).lineHeight + font.metrics(20).ascender - font.metrics(20).descender);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBetweenCjkCharactersWithinTheWidth) {
  struct Case {
    const char* text;
    float maxWidth;
    // A lower bound, because the exact number depends on the font's widths. Ten characters about
    // 20 wide fit two to a line of 50, which makes 5 lines.
    int minLines;
  };
  const Case cases[] = {
      {"the quick brown fox jumps over the lazy dog", 100, 3},
      {"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D\u5341", 50, 5},  // no spaces at all
      {"Supercalifragilisticexpialidocious", 60, 3},                            // one word wider than the line
      {"Level 1-20 \u5173\u5361\u5F00\u59CB", 70, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    layout.layout(font, c.text, 20, c.maxWidth);
    EXPECT_GE(static_cast<int>(layout.lines().size()), c.minLines);
    EXPECT_LE(layout.size().x, c.maxWidth);
    for (const auto& line : layout.lines()) {
      EXPECT_LE(line.width, c.maxWidth);
      // Fatal, because the next checks read the line's first glyph and an empty line has none.
      ASSERT_GT(line.count, 0);
      EXPECT_FLOAT_EQ(layout.glyphs()[line.first].x, 0) << "each line starts at its left edge";
      EXPECT_GT(layout.glyphs()[line.first].info->page, -1) << "no line starts with a space";
    }
  }
  // Unwrapped, the same text stays on one line.
  layout.layout(font, "the quick brown fox jumps over the lazy dog", 20, 0);
  EXPECT_EQ(layout.lines().size(), 1u);
}

TEST_F(TextLayoutTest, PlacesLinesByAlignmentInsideTheRect) {
  Rect r{100, 200, 300, 150};
  layout.layout(font, "Level 1-20", 24, 0);
  float w = layout.size().x, h = layout.size().y;
  FontMetrics m = layout.metrics();
  struct Case {
    HAlign h;
    VAlign v;
    // The y axis points up here, so yMax() is the top edge. In the middle, a block 30 high in this
    // rectangle has its top at 200 + (150 + 30) / 2 = 290 and 60 free on either side.
    float left, top;  // of the text block
  };
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, r.x, r.yMax()},
      {HAlign::Center, VAlign::Middle, r.x + (r.width - w) / 2, r.y + (r.height + h) / 2},
      {HAlign::Right, VAlign::Bottom, r.xMax() - w, r.y + h},
  };
  for (const Case& c : cases) {
    // Laid out again for each case, so place() starts from fresh positions and not from those of
    // the case before.
    layout.layout(font, "Level 1-20", 24, 0);
    layout.place(r, c.h, c.v);
    const auto& g = layout.glyphs();
    // The tolerance of one pixel leaves room for positions rounded to whole pixels.
    EXPECT_NEAR(g.front().penX, c.left, 1.0f);
    EXPECT_NEAR(g.front().baseline, c.top - m.ascender, 1.0f);
  }
}

}  // namespace
}  // namespace engine
