// Downloaded pictures: what decodes, and what is refused cleanly (broken, oversized, truncated).
#include "engine/net/picture_decoder.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The colour bytes step by 37 and wrap at 256, which gives a varied picture. Alpha is forced to
// 255 because JPEG cannot store it, so one alpha check fits all three formats.
Bytes pixels(int w, int h) {
  Bytes rgba(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

// The image writer calls this with one piece after another, so each is added at the end; context
// is the Bytes passed along with the callback.
void append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

Bytes encodePng(const Bytes& rgba, int w, int h) {
  Bytes out;
  stbi_write_png_to_func(append, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

Bytes encodeWebp(const Bytes& rgba, int w, int h) {
  std::uint8_t* data = nullptr;
  std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &data);
  Bytes out(data, data + size);
  WebPFree(data);
  return out;
}

Bytes png(int w, int h) { return encodePng(pixels(w, h), w, h); }

Bytes jpeg(int w, int h) {
  Bytes out;
  Bytes rgba = pixels(w, h);
  stbi_write_jpg_to_func(append, &out, w, h, 4, rgba.data(), 90);
  return out;
}

Bytes webp(int w, int h) { return encodeWebp(pixels(w, h), w, h); }

// One colour: what packs a huge picture into a tiny file.
Bytes solid(int w, int h) {
  Bytes rgba(static_cast<std::size_t>(w) * h * 4, 90);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

Bytes solidWebp(int w, int h) { return encodeWebp(solid(w, h), w, h); }

Bytes solidPng(int w, int h) { return encodePng(solid(w, h), w, h); }

// A progressive JPEG, as libjpeg writes one: its decoder keeps every coefficient of the picture.
Bytes progressiveJpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3, 90);
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

// A file that cannot be opened reads as empty instead of raising an error, which the test guards
// against for its fixture.
Bytes file(const char* name) {
  std::ifstream in(std::string(KA_TEST_DATA) + "/pictures/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Keeps the first two thirds, so the format is still recognised and the refusal comes from the
// data that follows.
Bytes cut(Bytes b) {
  b.resize(b.size() * 2 / 3);
  return b;
}

struct PictureCase {
  const char* name;
  Bytes bytes;
  int w, h;            // 0: refused
  const char* reason;  // a part of the error
};

TEST(PictureDecoder, DecodesPngJpegAndWebPAndRefusesTheRestCleanly) {
  const PictureCase cases[] = {
      {"png", png(3, 2), 3, 2, ""},
      {"jpeg", jpeg(4, 4), 4, 4, ""},
      {"webp", webp(5, 3), 5, 3, ""},
      {"a PNG wider than the limit", png(kMaxPictureSide + 1, 1), 0, 0, "more than 4096 on a side"},
      {"a JPEG taller than the limit", jpeg(1, kMaxPictureSide + 1), 0, 0, "more than 4096 on a side"},
      {"a WebP wider than the limit", webp(kMaxPictureSide + 1, 1), 0, 0, "more than 4096 on a side"},
      // Large pictures come out at the size an ad view shows at most, scaled while they decode.
      {"a WebP of 4096 x 4096 in a few hundred bytes", solidWebp(4096, 4096), 1024, 1024, ""},
      {"a wide WebP", solidWebp(3000, 1500), 1024, 512, ""},
      {"a JPEG of 4096 x 2048", jpeg(4096, 2048), 1024, 512, ""},
      {"a progressive JPEG of 2048 x 1024", progressiveJpeg(2048, 1024), 1024, 512, ""},
      {"a PNG of 2048 x 1024", solidPng(2048, 1024), 1024, 512, ""},
      {"a PNG past the pixels decoded whole", solidPng(2049, 2048), 0, 0, "more than the 4194304 pixels"},
      {"a progressive JPEG of 4096 x 4096", progressiveJpeg(4096, 4096), 0, 0, "it needs more than 32 MB to decode"},
      {"a truncated PNG", cut(png(40, 40)), 0, 0, "broken PNG"},
      {"a truncated JPEG", cut(jpeg(40, 40)), 0, 0, "broken JPEG"},
      {"a truncated WebP", cut(webp(40, 40)), 0, 0, "broken WebP"},
      // found by the downloaded-picture fuzz target: Huffman counts above 256 symbols
      {"a JPEG with an overlong Huffman table", file("huffman_table_overflow.jpg"), 0, 0, "broken JPEG"},
      {"text", Bytes{'<', 'h', 't', 'm', 'l', '>'}, 0, 0, "neither PNG, JPEG nor WebP"},
      {"nothing", Bytes{}, 0, 0, "empty"},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(std::string(c.name) == "a JPEG with an overlong Huffman table" && c.bytes.empty()) << "fixture missing";
    if (c.w > 0) {
      auto t = decodePicture(c.bytes, "p");
      EXPECT_EQ(t->width(), c.w);
      EXPECT_EQ(t->height(), c.h);
      EXPECT_EQ(t->rgba().size(), static_cast<std::size_t>(c.w) * c.h * 4);
      EXPECT_EQ(t->rgba()[3], 255);
      continue;
    }
    try {
      auto t = decodePicture(c.bytes, "p");
      ADD_FAILURE() << "decoded as " << t->width() << " x " << t->height();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
