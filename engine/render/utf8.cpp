/*
 * Reads UTF-8 text one code point at a time and classifies characters for line breaking. The
 * caller loops on pos, which moves forward by at least one byte on each call, so the loop ends
 * even on broken text.
 */
#include "engine/render/utf8.h"

namespace engine {

char32_t decodeUtf8(std::string_view s, std::size_t& pos) {
  constexpr char32_t kBad = 0xFFFD;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra;
  char32_t cp, min;
  if ((b0 & 0xE0) == 0xC0) {
    // min is the smallest value that needs this length. For C3 A9, cp starts at 3 and becomes (3
    // << 6) | 0x29 = 0xE9.
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kBad;
  }
  if (pos + extra >= s.size()) {  // cut short
    ++pos;
    return kBad;
  }
  for (int i = 1; i <= extra; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kBad;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, such as C0 80 for 0, values beyond Unicode's end, and UTF-16
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kBad;
  }
  pos += extra + 1;
  return cp;
}

bool breaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||   // CJK radicals, kana, punctuation, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||   // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
         (c >= 0x20000 && c <= 0x2FFFF);   // ideograph extensions
}

}  // namespace engine
