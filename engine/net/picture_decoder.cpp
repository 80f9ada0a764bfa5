#include "engine/net/picture_decoder.h"

#include <webp/decode.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

bool isWebP(std::span<const std::uint8_t> b) {
  return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0;
}

}  // namespace

std::shared_ptr<Texture> decodePicture(std::span<const std::uint8_t> bytes, std::string name) {
  if (bytes.empty()) throw std::runtime_error("no picture: the body is empty");
  if (isWebP(bytes)) {
    int w = 0, h = 0;
    std::uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h);
    if (!pixels) throw std::runtime_error("no picture: a broken WebP");
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    WebPFree(pixels);
    return std::make_shared<Texture>(std::move(name), w, h, std::move(rgba));
  }
  try {
    return decodeTexture(bytes, std::move(name), "download");
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("no picture: ") + e.what());
  }
}

}  // namespace engine
