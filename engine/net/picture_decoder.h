#pragma once
// Decodes a downloaded picture: WebP, PNG or JPEG, told by their first bytes. Throws
// std::runtime_error saying why the bytes are no picture; never gives a half-decoded one, nor
// one larger than kMaxPictureSide on a side (refused from its header, before any pixels).
//
// A tiny file may declare a huge picture (a 702-byte WebP of 4096 x 4096 is 64 MB of pixels), so
// memory is bounded by what the ad views show, not by what a file declares: every picture comes
// out at most kMaxShownSide on its longer side (JPEG and WebP are scaled while they decode), a PNG
// decodes whole only up to kMaxDecodedPngPixels, and libjpeg works in at most kMaxJpegWorkBytes
// (a progressive JPEG keeps every coefficient of the picture).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/content/texture.h"

namespace engine {

constexpr int kMaxPictureSide = 4096;
constexpr int kMaxShownSide = 1024;
constexpr std::uint64_t kMaxDecodedPngPixels = 2048ull * 2048ull;
constexpr long kMaxJpegWorkBytes = 32l << 20;
// The most bytes one decoded picture has: kMaxShownSide squared, RGBA.
constexpr std::size_t kMaxShownPictureBytes = std::size_t{kMaxShownSide} * kMaxShownSide * 4;

std::shared_ptr<Texture> decodePicture(std::span<const std::uint8_t> bytes, std::string name);

}  // namespace engine
