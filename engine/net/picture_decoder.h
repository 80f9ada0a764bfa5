#pragma once
// Decodes a downloaded picture: WebP (told by its RIFF header), else PNG or JPEG. Throws
// std::runtime_error saying why the bytes are no picture; never gives a half-decoded one.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/content/texture.h"

namespace engine {

std::shared_ptr<Texture> decodePicture(std::span<const std::uint8_t> bytes, std::string name);

}  // namespace engine
