// The quick PNG reader that content pictures go through first: it may decline any file, but one
// it takes must give stb_image's very pixels (it stands in for stb_image only where the two
// agree), and it must never read or write out of bounds; anything else is a finding. What it
// declines goes to stb_image, which is not fuzzed here: it decodes only the game's own pictures.
#include <cstdlib>
#include <cstring>
#include <span>

#include <stb/stb_image.h>

#include "engine/content/png_reader.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<engine::PlainPng> png = engine::readPlainPng(std::span<const std::uint8_t>(data, size));
  if (!png) return 0;
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!pixels || w != png->width || h != png->height || png->rgba.size() != static_cast<std::size_t>(w) * h * 4 ||
      std::memcmp(pixels, png->rgba.data(), png->rgba.size()) != 0)
    std::abort();
  stbi_image_free(pixels);
  return 0;
}
