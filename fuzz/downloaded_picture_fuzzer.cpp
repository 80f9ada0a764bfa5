// A downloaded body as the web downloads decode it into a texture (WebP, PNG or JPEG): a
// texture whose pixels match its size, or a clean std::runtime_error; anything else is a finding.
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "engine/net/picture_decoder.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto texture = engine::decodePicture(std::span<const std::uint8_t>(data, size), "fuzz");
    if (!texture || texture->width() <= 0 || texture->height() <= 0 ||
        texture->rgba().size() != static_cast<std::size_t>(texture->width()) * texture->height() * 4)
      std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
