#pragma once
// The PNGs the content is made of (8-bit RGB or RGBA, not interlaced, no transparent colour)
// decoded with zlib's inflate, which is faster than stb_image's own (and, like stb_image, without
// checking the stream's checksum). Anything
// else, a fault included, is declined so that stb_image decodes it (and words the error): for
// every file this reader takes, the pixels are the ones stb_image gives.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// The largest picture the content may hold (64 MB of RGBA), and the most a deflate stream can
// inflate one byte to: a header declaring more pixels than the file could hold is a lie, refused
// before anything is reserved.
inline constexpr std::uint64_t kMostContentPicturePixels = 4096ull * 4096ull;
inline constexpr std::uint64_t kMostInflateRatio = 1032;

struct PlainPng {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // row-major RGBA8, top row first
};

// Declines (nothing reserved) a header past kMostContentPicturePixels or than the file can hold.
std::optional<PlainPng> readPlainPng(std::span<const std::uint8_t> bytes);

}  // namespace engine
