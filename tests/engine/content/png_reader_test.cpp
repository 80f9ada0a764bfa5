// The zlib PNG reader against stb_image: the same pixels for every file it takes (every
// content picture, each row filter, split data), and every other kind of file left to stb_image.
#include "engine/content/png_reader.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/content/texture.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian, the byte order PNG uses for lengths, sizes and checksums: 7 goes in as 0, 0, 0, 7.
void put32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

// Writes length, type, body and CRC. The length counts the body alone while the CRC covers type
// and body, which is why the two are joined in one buffer first. Exactly four characters of type
// are read, so it must have at least that many.
void chunk(Bytes& png, const char* type, const Bytes& body) {
  put32(png, static_cast<std::uint32_t>(body.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  put32(png, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// The defaults describe a well-formed 7 x 5 RGBA file that the reader takes, so a test names just
// the fields that make its file special. Designated initialisers must follow the order of
// declaration here.
struct PngLayout {
  std::uint32_t width = 7, height = 5;
  // The colour numbers are PNG's own: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA.
  int depth = 8, colour = 6, interlace = 0;
  int idatParts = 1;           // the compressed stream split over this many IDAT chunks
  int extraRows = 0;           // rows of data past the image (negative: missing rows)
  int badFilter = -1;          // a row filter byte outside 0..4 on the first row
  std::vector<std::pair<std::string, Bytes>> before{};  // chunks between IHDR and the data
  bool end = true;             // an IEND chunk
  bool corrupt = false;        // a flipped byte inside the compressed stream
};

// A PNG of random bytes, each row with the next filter in turn (0..4), as a writer would lay it out.
Bytes makePng(const PngLayout& s, std::uint32_t seed = 1) {
  // Grey and palette both end in the last branch, with one sample per pixel.
  int channels = s.colour == 6 ? 4 : s.colour == 2 ? 3 : s.colour == 4 ? 2 : 1;
  // Bytes in a row without its filter byte: 7 RGBA pixels at 8 bits make 7 * 4 * 1 = 28, at 16
  // bits 56. A depth below 8 would give 0.
  std::size_t stride = s.width * static_cast<std::size_t>(channels) * static_cast<std::size_t>(s.depth / 8);
  Bytes raw;
  std::mt19937 rng(seed);
  // The header below still states s.height, so extraRows = -1 packs 4 rows under a header that
  // promises 5.
  int rows = static_cast<int>(s.height) + s.extraRows;
  for (int y = 0; y < rows; ++y) {
    // It takes five rows to meet all five filters, which the default height just does; a picture
    // one row high gets filter 0 alone.
    raw.push_back(static_cast<std::uint8_t>(y == 0 && s.badFilter >= 0 ? s.badFilter : y % 5));
    // These bytes stand for already filtered data. Any byte is valid under any filter, so nothing
    // has to be filtered here, and the pixels come out of the decoder's unfiltering.
    for (std::size_t i = 0; i < stride; ++i) raw.push_back(static_cast<std::uint8_t>(rng()));
  }
  Bytes packed(compressBound(static_cast<uLong>(raw.size())));
  // Goes in as the room available and comes back as the bytes written, hence the resize
  // afterwards. compressBound covers the worst case, which random data comes close to.
  uLongf packedSize = static_cast<uLongf>(packed.size());
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(packedSize);
  // The middle byte lies clear of the zlib header at the front and the checksum at the back, so
  // the damage falls in the deflate data.
  if (s.corrupt) packed[packed.size() / 2] ^= 0x5A;

  Bytes png = {137, 80, 78, 71, 13, 10, 26, 10};
  Bytes ihdr;
  put32(ihdr, s.width);
  put32(ihdr, s.height);
  ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(s.depth), static_cast<std::uint8_t>(s.colour), 0, 0,
                           static_cast<std::uint8_t>(s.interlace)});
  chunk(png, "IHDR", ihdr);
  for (const auto& [type, body] : s.before) chunk(png, type.c_str(), body);
  // Rounded up so that there are never more than idatParts chunks: 100 bytes over 7 parts gives
  // 106 / 7 = 15, six chunks of 15 and a last one of 10. A very short stream can give fewer chunks
  // than asked for. idatParts must not be 0.
  std::size_t part = (packed.size() + s.idatParts - 1) / s.idatParts;
  for (std::size_t at = 0; at < packed.size(); at += part)
    chunk(png, "IDAT", Bytes(packed.begin() + static_cast<long>(at),
                             packed.begin() + static_cast<long>(std::min(packed.size(), at + part))));
  if (s.end) chunk(png, "IEND", {});
  return png;
}

// The ASSERTs leave this helper but not the test that called it, so the pictures after a failing
// one are still compared; the trace tells which one failed.
void expectAsStb(const Bytes& png, const std::string& what) {
  SCOPED_TRACE(what);
  std::optional<PlainPng> ours = readPlainPng(png);
  ASSERT_TRUE(ours) << "declined";
  int w = 0, h = 0, n = 0;
  // The final 4 asks for four channels whatever the file holds, so an RGB file comes back with
  // alpha 255 and can be compared with rgba directly. n receives the file's own channel count.
  unsigned char* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  Bytes theirs(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  EXPECT_EQ(ours->width, w);
  EXPECT_EQ(ours->height, h);
  // Compared as one bool, so a mismatch does not print the pixel buffers.
  EXPECT_TRUE(ours->rgba == theirs) << "pixels differ";
}

TEST(PngReader, GivesStbImagesPixelsForEveryFilterAndLayout) {
  expectAsStb(makePng({.colour = 6}), "RGBA, every filter");
  expectAsStb(makePng({.colour = 2}), "RGB, every filter, opaque alpha added");
  // With a single pixel per row there is no left neighbour, so the filters that use one must take
  // it as zero. Nine rows run through all five filters.
  expectAsStb(makePng({.width = 1, .height = 9, .colour = 2}, 7), "one column");
  expectAsStb(makePng({.width = 33, .height = 1, .colour = 6}, 8), "one row");
  expectAsStb(makePng({.width = 64, .height = 40, .idatParts = 7, .before = {{"tEXt", Bytes{'a', 0, 'b'}}}}, 9),
              "data over several chunks, an ancillary chunk before");
  // Neither checks the stream's checksum: a flipped byte that still inflates gives the same garbage.
  expectAsStb(makePng({.corrupt = true}), "a flipped byte in the stream");
}

TEST(PngReader, GivesStbImagesPixelsForEveryContentPicture) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KA_CONTENT_DIR)) {
    // The comparison is case-sensitive: a file ending in .PNG is skipped.
    if (entry.path().extension() != ".png") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    expectAsStb(png, entry.path().string());
    ++files;
  }
  // Without this a folder holding no pictures would pass with nothing compared.
  EXPECT_GT(files, 0);
}

TEST(PngReader, LeavesEveryOtherFileToStbImage) {
  struct Case {
    const char* what;
    Bytes png;
  };
  Bytes header = makePng({});
  // Thirteen bytes is the length of a real IHDR body, so the length gives no ground for declining
  // it.
  Bytes ihdrSecond = makePng({.before = {{"IHDR", Bytes(13, 1)}}});
  std::vector<Case> cases = {
      {"16-bit", makePng({.depth = 16})},
      {"palette", makePng({.colour = 3, .before = {{"PLTE", Bytes(768, 9)}}})},
      {"grey", makePng({.colour = 0})},
      {"grey and alpha", makePng({.colour = 4})},
      {"interlaced", makePng({.interlace = 1})},
      {"a transparent colour", makePng({.colour = 2, .before = {{"tRNS", Bytes(6, 0)}}})},
      {"an unknown critical chunk", makePng({.before = {{"ABCD", Bytes(4, 0)}}})},
      {"a second header", ihdrSecond},
      {"a row filter past 4", makePng({.badFilter = 5})},
      {"rows missing", makePng({.extraRows = -1})},
      {"rows past the image", makePng({.extraRows = 1})},
      {"no end chunk", makePng({.end = false})},
      {"cut short", Bytes(header.begin(), header.begin() + static_cast<long>(header.size() / 2))},
      {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
      {"empty", Bytes{}},
  };
  // EXPECT rather than ASSERT, so one file wrongly taken does not hide the cases after it.
  for (const Case& c : cases) EXPECT_FALSE(readPlainPng(c.png)) << c.what;
}

TEST(PngReader, TexturesOfDeclinedFilesStillDecodeOrNameTheFile) {
  // A transparent colour is stb_image's to apply.
  Bytes keyed = makePng({.width = 2, .height = 1, .colour = 2, .before = {{"tRNS", Bytes(6, 0)}}});
  auto texture = decodeTexture(keyed, "keyed", "Pictures/keyed.png");
  EXPECT_EQ(texture->width(), 2);
  try {
    decodeTexture(makePng({.extraRows = -1}), "broken", "Pictures/broken.png");
    // Reached only if nothing was thrown; without it a decoder that accepted the file would pass
    // unnoticed.
    ADD_FAILURE() << "a picture with rows missing decoded";
  } catch (const std::runtime_error& e) {
    // rfind with position 0 can match only at the start, so this checks the prefix with the path
    // and leaves the decoder's own reason after it free.
    EXPECT_EQ(std::string(e.what()).rfind("cannot read image Pictures/broken.png: ", 0), 0u) << e.what();
  }
}

// A header may declare any size: one past the ceiling, or more pixels than the file could inflate
// to, is refused from the header, naming the picture, before any decoder reserves it (a 74-byte
// file declaring 16384 x 32767 asked for 2.1 GB).
TEST(PngReader, ADeclaredSizeBeyondTheCeilingOrTheFileIsRefusedBeforeAnythingIsReserved) {
  struct Case {
    std::uint32_t width, height;
    const char* says;
  } cases[] = {{16384, 32767, ""},  // stb_image's own header check refuses this one
               {4097, 4096, "pixels, more than the 16777216 a picture may have"},
               {2000, 2000, "more than its "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // The header of that size over the data of a tiny picture.
    Bytes png = makePng({.width = 1, .height = 1});
    for (int i = 0; i < 4; ++i) {
      png[16 + i] = static_cast<std::uint8_t>(c.width >> (24 - 8 * i));
      png[20 + i] = static_cast<std::uint8_t>(c.height >> (24 - 8 * i));
    }
    EXPECT_FALSE(readPlainPng(png));
    try {
      decodeTexture(png, "huge", "sprites/huge.png");
      ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_EQ(what.rfind("cannot read image sprites/huge.png: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

// The same header in an address space of a 32-bit phone's size: reading it reserves nothing, so
// it is declined instead of failing with a bad_alloc that names no picture.
TEST(PngReader, AHugeHeaderReservesNothingInASmallAddressSpace) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#else
  Bytes png = makePng({.width = 1, .height = 1});
  const std::uint8_t side[8] = {0, 0, 0x40, 0, 0, 0, 0x7F, 0xFF};  // 16384 x 32767
  std::copy(side, side + 8, png.begin() + 16);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{1u << 30, 1u << 30};
    ::setrlimit(RLIMIT_AS, &limit);
    try {
      ::_exit(readPlainPng(png) ? 3 : 0);
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: taken, 4: it threw (bad_alloc)";
#endif
}

}  // namespace
}  // namespace engine
