#pragma once
// Frames read back from GL, and PNG files of them (screenshots).
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace engine {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first, as image files are
  // y counts down from the top row, as in the PNG.
  Rgba8 at(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

class ImageWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the current framebuffer (x, y, size in GL's bottom-up pixels) into a top-down image.
Image readFramebuffer(int x, int y, int width, int height);
// Writes a PNG through a temporary file renamed over the target, so a failed write leaves
// no half a file. The target must be a writable regular file or nothing yet. Throws
// ImageWriteError naming the path.
void writePng(const Image& image, const std::filesystem::path& file);

}  // namespace engine
