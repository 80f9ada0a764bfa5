/*
 * Copies pixels from GL into an Image and saves an Image as a PNG. Both functions work on tightly
 * packed RGBA bytes, top row first, so what readFramebuffer returns can go straight to writePng.
 */
#include "engine/render/image.h"

#include <cstring>
#include <string>
#include <system_error>

#include "engine/render/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

Image readFramebuffer(int x, int y, int width, int height) {
  Image img;
  // A size that is not positive gives an empty 0 by 0 Image without touching GL; writePng refuses
  // such an image.
  if (width <= 0 || height <= 0) return img;
  img.width = width;
  img.height = height;
  std::size_t row = static_cast<std::size_t>(width) * 4;
  img.rgba.resize(row * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL hands rows bottom-up; files and Image keep them top-down.
  std::vector<std::uint8_t> tmp(row);
  // With height 3, rows 0 and 2 swap and row 1 stays where it is.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = &img.rgba[top * row];
    std::uint8_t* b = &img.rgba[bottom * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return img;
}

void writePng(const Image& image, const std::filesystem::path& file) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    throw ImageWriteError("cannot write " + file.string() + ": the image is empty or its pixels do not fit its size");
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  if (!stbi_write_png(tmp.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    std::error_code ec;
    // The error_code form does not throw on a failed cleanup, so the ImageWriteError below is
    // still the one reported.
    std::filesystem::remove(tmp, ec);
    throw ImageWriteError("cannot write " + file.string());
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    // The reason is copied first because remove overwrites ec.
    std::string why = ec.message();
    std::filesystem::remove(tmp, ec);
    throw ImageWriteError("cannot write " + file.string() + ": " + why);
  }
}

}  // namespace engine
