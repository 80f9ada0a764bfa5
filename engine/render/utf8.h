#pragma once
// UTF-8 decoding for text layout. Malformed bytes decode to U+FFFD one byte at a time, so a
// broken string still draws (with replacement boxes) instead of failing.
#include <cstddef>
#include <string_view>

namespace engine {

// Decodes the code point at text[pos] and advances pos past it. pos must be < text.size().
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

// Whether a line may break before or after this character without a space (CJK scripts).
bool breaksAnywhere(char32_t c);

}  // namespace engine
