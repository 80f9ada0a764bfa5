#pragma once
// Decodes a downloaded picture: WebP, PNG or JPEG, told by their first bytes. Throws
// std::runtime_error saying why the bytes are no picture; never gives a half-decoded one, nor
// one larger than kMaxPictureSide on a side (refused from its header, before any pixels).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/content/texture.h"

namespace engine {

constexpr int kMaxPictureSide = 4096;

std::shared_ptr<Texture> decodePicture(std::span<const std::uint8_t> bytes, std::string name);

}  // namespace engine
