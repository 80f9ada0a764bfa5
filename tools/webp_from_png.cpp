// Writes a PNG as a lossless WebP: webp_from_png IN.png OUT.webp
#include <webp/encode.h>

#include <cstdio>
#include <fstream>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: webp_from_png IN.png OUT.webp\n");
    return 2;
  }
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the PNG holds, so a row is w * 4 bytes; n only receives the
  // file's own channel count.
  unsigned char* rgba = stbi_load(argv[1], &w, &h, &n, 4);
  if (!rgba) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], stbi_failure_reason());
    return 1;
  }
  uint8_t* out = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba, w, h, w * 4, &out);
  // The encoder's result is a separate buffer, so the pixels can go before the size check, which
  // covers both exits.
  stbi_image_free(rgba);
  if (size == 0) {
    std::fprintf(stderr, "cannot encode %s\n", argv[1]);
    return 1;
  }
  std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
  WebPFree(out);
  return 0;
}
