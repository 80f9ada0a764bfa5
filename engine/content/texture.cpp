#include "engine/content/texture.h"

#include <stdexcept>

#include "engine/content/png_reader.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace engine {

void Texture::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  width_ = width;
  height_ = height;
  rgba_ = std::move(rgba);
  ++revision_;
}

std::shared_ptr<Sprite> Sprite::wholeTexture(std::shared_ptr<Texture> texture) {
  Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  // Size and name are taken before the return, because the texture is moved from among the
  // arguments there and their evaluation order is unspecified.
  std::string name = texture->name();
  return std::make_shared<Sprite>(std::move(name), std::move(texture), r, Vec2{0.5f, 0.5f});
}

std::shared_ptr<Texture> loadTexture(const std::filesystem::path& file) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!pixels) {
    throw std::runtime_error("cannot read image " + file.string() + ": " + stbi_failure_reason());
  }
  // The requested 4 fixes the layout at four bytes a pixel, whatever channel count n reports; the
  // cast widens the product before it can overflow int.
  std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return std::make_shared<Texture>(file.stem().string(), w, h, std::move(rgba));
}

}  // namespace engine

namespace engine {

std::shared_ptr<Texture> decodeTexture(std::span<const std::uint8_t> bytes, std::string name, const std::string& label) {
  // The size the header declares is checked before any decoder reserves the pixels for it.
  int w = 0, h = 0, n = 0;
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n)) {
    std::uint64_t pixels = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    if (pixels > kMostContentPicturePixels)
      throw std::runtime_error("cannot read image " + label + ": " + std::to_string(w) + " x " + std::to_string(h) +
                               " pixels, more than the " + std::to_string(kMostContentPicturePixels) + " a picture may have");
    // A PNG's pixels inflate from its bytes, at most kMostInflateRatio each.
    bool png = bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    if (png && pixels * static_cast<std::uint64_t>(n) > std::uint64_t{bytes.size()} * kMostInflateRatio)
      throw std::runtime_error("cannot read image " + label + ": its header declares " + std::to_string(w) + " x " +
                               std::to_string(h) + " pixels, more than its " + std::to_string(bytes.size()) +
                               " bytes can hold");
  }
  try {
    if (std::optional<PlainPng> png = readPlainPng(bytes))
      return std::make_shared<Texture>(std::move(name), png->width, png->height, std::move(png->rgba));
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!pixels) throw std::runtime_error("cannot read image " + label + ": " + stbi_failure_reason());
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return std::make_shared<Texture>(std::move(name), w, h, std::move(rgba));
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("cannot read image " + label + ": out of memory for its " + std::to_string(w) + " x " +
                             std::to_string(h) + " pixels");
  }
}

}  // namespace engine
