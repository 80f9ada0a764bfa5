/*
 * Checks that WAV and OGG data become 16-bit clips and that bad input ends in an error naming its
 * source. The WAV files are assembled in memory: WavSpec describes the format, fmtBody and the
 * sample helpers produce chunk contents, and riff joins them into a file. Tests then change single
 * bytes of a good file to reach one particular error each. OGG data comes from fixture files and
 * is checked by level and pitch, or damaged in the same way.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include "engine/audio/vorbis_decoder.h"
#include "tests/support/finish_within.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tests/engine/audio/audio_test_support.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
// Writes the low byte first, the byte order of RIFF files.
void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// The size field holds the unpadded length. An odd body is followed by one zero byte that the size
// leaves out, so a reader has to skip it by itself.
void putChunk(Bytes& b, const char* id, const Bytes& body) {
  put(b, id);
  put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
}

// The defaults describe 16-bit mono PCM at 8000 Hz, so each test names only the fields it changes.
struct WavSpec {
  unsigned tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  unsigned channels = 1;
  std::uint32_t rate = 8000;
  unsigned bits = 16;
  unsigned subTag = 1;  // for extensible
};

Bytes fmtBody(const WavSpec& s) {
  Bytes f;
  put16(f, s.tag);
  put16(f, s.channels);
  put32(f, s.rate);
  // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
  put32(f, s.rate * s.channels * s.bits / 8);
  put16(f, s.channels * s.bits / 8);
  put16(f, s.bits);
  if (s.tag == 0xFFFE) {
    // The size of what follows: 2 bytes of valid bits, 4 of channel mask and 16 of format GUID.
    // The mask is 3 for left and right, or 4 for a single centre channel, and the real encoding
    // sits in the first two bytes of the GUID.
    put16(f, 22);
    put16(f, s.bits);
    put32(f, s.channels == 2 ? 3 : 4);
    put16(f, s.subTag);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), guidTail, guidTail + 14);
  }
  return f;
}

// RIFF file from chunks; the RIFF size is set from the content.
Bytes riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
  Bytes b;
  put(b, "RIFF");
  // A placeholder, filled in below once the length is known. The final size leaves out the first 8
  // bytes, the tag and this field.
  put32(b, 0);
  put(b, "WAVE");
  for (const auto& [id, body] : chunks) putChunk(b, id, body);
  std::uint32_t size = static_cast<std::uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &size, 4);
  return b;
}

// With plain PCM the offsets are fixed, and the tests on malformed files rely on them: the fmt
// body starts at 20, the data size is at 40 and the samples start at 44.
Bytes wav(const WavSpec& s, const Bytes& data) { return riff({{"fmt ", fmtBody(s)}, {"data", data}}); }

Bytes floats(std::initializer_list<float> xs) {
  Bytes b;
  for (float x : xs) {
    std::uint32_t raw;
    // Copies the bits of the float, where a cast would convert its value.
    std::memcpy(&raw, &x, 4);
    put32(b, raw);
  }
  return b;
}

Bytes pcm16(std::initializer_list<int> xs) {
  Bytes b;
  // Casting to 16 bits first wraps negative samples to two's complement: -1000 becomes 0xFC18.
  for (int x : xs) put16(b, static_cast<unsigned>(static_cast<std::uint16_t>(x)));
  return b;
}

struct DecodeCase {
  const char* label;
  Bytes file;
  int channels;
  int rate;
  std::vector<std::int16_t> samples;
};

TEST(AudioClipWav, DecodesEachSampleFormatToInterleaved16Bit) {
  // 8-bit samples are unsigned around 128, so 64 becomes (64 - 128) × 256 = -16384. Floats are
  // scaled by 32767, rounded and clamped: 0.5 gives 16384, while 2 and -3 stop at 32767 and
  // -32767. In the last but one case five data bytes hold two whole samples, and the fifth byte is
  // dropped.
  const std::vector<DecodeCase> cases = {
      {"8-bit mono", wav({.bits = 8}, Bytes{0, 128, 255, 64}), 1, 8000, {-32768, 0, 32512, -16384}},
      {"16-bit stereo", wav({.channels = 2, .rate = 22050}, pcm16({1000, -1000, 32767, -32768})), 2, 22050,
       {1000, -1000, 32767, -32768}},
      {"float mono, clamped", wav({.tag = 3, .rate = 44100, .bits = 32}, floats({0.0f, 0.5f, -1.0f, 2.0f, -3.0f})), 1,
       44100, {0, 16384, -32767, 32767, -32767}},
      {"extensible 16-bit stereo", wav({.tag = 0xFFFE, .channels = 2}, pcm16({7, -7})), 2, 8000, {7, -7}},
      {"extensible float", wav({.tag = 0xFFFE, .bits = 32, .subTag = 3}, floats({0.25f})), 1, 8000, {8192}},
      // An odd-sized chunk before the data is padded; chunk order is free; a partial frame is dropped.
      {"odd LIST chunk, data before fmt, partial frame",
       riff({{"LIST", Bytes{'a', 'b', 'c'}}, {"data", Bytes{0x10, 0x00, 0x20, 0x00, 0x30}}, {"fmt ", fmtBody({})}}), 1,
       8000, {16, 32}},
      {"no samples", wav({}, Bytes{}), 1, 8000, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto clip = loadAudioClipFromMemory(c.file, "test");
    EXPECT_EQ(clip->name(), "test");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->samples(), c.samples);
  }
}

TEST(AudioClipWav, LengthIsFramesOverRate) {
  // 16000 bytes at 4 bytes per stereo frame are 4000 frames, half a second at 8000 Hz.
  auto clip = loadAudioClipFromMemory(wav({.channels = 2, .rate = 8000}, Bytes(8000 * 4 / 2, 0)), "half");
  EXPECT_EQ(clip->frameCount(), 4000u);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST(AudioClipWav, MalformedFilesThrowAClearError) {
  Bytes good = wav({}, pcm16({1, 2, 3, 4}));
  // Cuts into the samples, so the data chunk promises more bytes than there are. The next one ends
  // inside the fmt body, which runs from 20 to 36.
  Bytes truncatedData(good.begin(), good.end() - 3);
  Bytes truncatedHeader(good.begin(), good.begin() + 30);
  Bytes hugeChunk = good;
  // Bytes 40 to 43 are the size of the data chunk, low byte first, and now read 0x7FFFFFFF.
  hugeChunk[40] = 0xFF;  // data size far past the end
  hugeChunk[41] = 0xFF;
  hugeChunk[42] = 0xFF;
  hugeChunk[43] = 0x7F;
  Bytes shortFmt = riff({{"fmt ", Bytes(10, 0)}, {"data", pcm16({1})}});
  Bytes badAlign = good;
  badAlign[32] = 4;  // block align of 4 for 16-bit mono

  // Each file is paired with a piece of the message it must cause. For extensible files the error
  // reports the inner encoding, so 0x55 appears as 85.
  const std::vector<std::pair<Bytes, const char*>> cases = {
      {Bytes{}, "not a WAV or OGG"},
      {Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no fmt chunk"},
      {Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV or OGG"},
      {truncatedData, "truncated"},
      {truncatedHeader, "truncated"},
      {hugeChunk, "truncated"},
      {shortFmt, "fmt chunk is too short"},
      {badAlign, "block size"},
      {riff({{"fmt ", fmtBody({})}}), "no data chunk"},
      {riff({{"data", pcm16({1})}}), "no fmt chunk"},
      {wav({.bits = 24}, Bytes(6, 0)), "24-bit PCM is not supported"},
      {wav({.tag = 3, .bits = 64}, Bytes(8, 0)), "64-bit float is not supported"},
      {wav({.tag = 2}, Bytes(4, 0)), "unsupported encoding 2"},
      {wav({.channels = 3}, Bytes(6, 0)), "3 channels"},
      {wav({.channels = 0}, Bytes{}), "0 channels"},
      {wav({.rate = 0}, Bytes(2, 0)), "sample rate 0"},
      {wav({.tag = 0xFFFE, .subTag = 0x55}, Bytes(2, 0)), "unsupported encoding 85"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    try {
      loadAudioClipFromMemory(bytes, "broken.wav");
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("broken.wav"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(AudioClipFile, NamedAfterTheFileAndErrorsNameThePath) {
  testing::TempFile file(".wav");
  auto write = [&](const Bytes& b) {
    // Each call replaces the whole file, and the temporary stream closes it before the next
    // statement loads it.
    std::ofstream(file.path(), std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                       static_cast<std::streamsize>(b.size()));
  };
  write(wav({}, pcm16({5, 6})));
  auto clip = loadAudioClip(file.path());
  EXPECT_EQ(clip->name(), file.path().stem().string());
  EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{5, 6}));

  write(Bytes{'R', 'I', 'F', 'F'});
  EXPECT_THROW(
      {
        try {
          // The handler below looks at the message and throws again, so that the surrounding check
          // still sees the exception and its type.
          loadAudioClip(file.path());
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find(file.path().string()), std::string::npos) << e.what();
          throw;
        }
      },
      std::runtime_error);

  auto missing = file.path().parent_path() / "ka_no_such_sound.wav";
  try {
    loadAudioClip(missing);
    ADD_FAILURE() << "no error for a missing file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

// tests/data/audio/tone_stereo.ogg comes from tools/make_ogg_fixture.py (libvorbisenc): 0.25 s at
// 22050 Hz, 440 Hz left and 660 Hz right, amplitude 0.5.
TEST(AudioClipOgg, DecodesTheStereoFixture) {
  auto clip = loadAudioClip(std::filesystem::path(KA_TEST_DATA) / "audio/tone_stereo.ogg");
  EXPECT_EQ(clip->name(), "tone_stereo");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->sampleRate(), 22050);
  // A quarter of 22050 is 5512.5, and the clip has the whole frames only, 5512.
  EXPECT_EQ(clip->frameCount(), 22050u / 4);
  // Lossy, so the level and pitch are checked, not the samples.
  std::size_t begin = 1000, end = clip->frameCount() - 500;
  // About 0.18 s remain after leaving out both ends, where a lossy codec strays most from a steady
  // tone.
  double seconds = static_cast<double>(end - begin) / 22050.0;
  // A sine of amplitude 0.5 has an RMS of 0.5 / √2, about 0.354.
  EXPECT_NEAR(testing::rms(*clip, 0, begin, end), 0.5 / std::sqrt(2.0), 0.03);
  EXPECT_NEAR(testing::rms(*clip, 1, begin, end), 0.5 / std::sqrt(2.0), 0.03);
  // Each upward crossing is one period. In 0.18 s a single crossing more or less shifts the result
  // by about 5.5 Hz, so 12 Hz allows for two.
  EXPECT_NEAR(testing::upwardCrossings(*clip, 0, begin, end) / seconds, 440.0, 12.0);
  EXPECT_NEAR(testing::upwardCrossings(*clip, 1, begin, end) / seconds, 660.0, 12.0);
}

TEST(AudioClipOgg, BrokenStreamsThrow) {
  std::ifstream in(std::filesystem::path(KA_TEST_DATA) / "audio/tone_stereo.ogg", std::ios::binary);
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  Bytes good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 200u);
  Bytes headerOnly(good.begin(), good.begin() + 40);
  // Starts with the tag of an Ogg page but has nothing valid behind it, so it gets past format
  // detection and has to fail in the decoder.
  Bytes garbage{'O', 'g', 'g', 'S'};
  garbage.resize(300, 0x5A);
  Bytes corruptSetup = good;
  for (std::size_t i = 120; i < 400 && i < corruptSetup.size(); ++i) corruptSetup[i] ^= 0xA5;
  // A forged vendor length in the comment header (the second page's first packet) once made the
  // decoder allocate without bound and crash.
  Bytes forgedComment = good;
  // An Ogg page header has 27 bytes, the last of which counts the segments, and a table of their
  // lengths follows. The first page holds one segment, so its end is 27 + 1 + that length.
  std::size_t page2 = 27 + good[26] + good[27];
  std::size_t comment = page2 + 27 + good[page2 + 26];
  // Packet type 3 marks the comment header. This makes sure the offsets are right before bytes are
  // overwritten.
  ASSERT_EQ(good[comment], 3);
  // The vendor length follows the type byte and the six letters of \"vorbis\", at offset 7. Low
  // byte first it now reads 0x7FF0F0F0, about two billion.
  for (int i = 0; i < 4; ++i) forgedComment[comment + 7 + i] = i == 3 ? 0x7F : 0xF0;
  try {
    loadAudioClipFromMemory(forgedComment, "forged.ogg");
    ADD_FAILURE() << "no error for a forged comment header";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "OGG forged.ogg: the Vorbis headers are invalid or unsupported");
  }
  for (const Bytes& b : {headerOnly, garbage, corruptSetup}) {
    try {
      loadAudioClipFromMemory(b, "broken.ogg");
      ADD_FAILURE() << "no error for " << b.size() << " bytes";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("OGG broken.ogg"), std::string::npos) << e.what();
    }
  }
}

// Small streams that fuzzing found to leak megabytes per load, overflow a float-to-int
// conversion, allocate without bound or take seconds in the decoder once bundled: each is now a
// clean failure naming the file, or a clip within the length cap, and never a hang.
TEST(AudioClipOgg, MalformedStreamsFailCleanly) {
  const auto dir = std::filesystem::path(KA_TEST_DATA) / "audio/malformed";
  // Counted and compared at the end, so an empty directory cannot pass unnoticed. Adding a stream
  // means raising the expected number.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    ++files;
    const auto file = entry.path();
    // The time limit turns a decoder that hangs into a failure of this test.
    test_support::finishWithin(std::chrono::seconds(20), "decoding a malformed stream", [&] {
      try {
        auto clip = loadAudioClip(file);
        // A stream may also decode, but then its frames must stay within the longest allowed
        // duration at its own sample rate.
        EXPECT_LE(clip->frameCount(), kMaxVorbisSeconds * clip->sampleRate()) << file;
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.filename().string()), std::string::npos) << e.what();
      }
    });
  }
  EXPECT_EQ(files, 4);
}

// The constructor keeps the same rules as the loaders: one or two channels, a sample rate above
// zero and whole frames only. Three samples cannot fill stereo frames, which take two each.
TEST(AudioClip, RefusesImpossibleShapes) {
  EXPECT_THROW(AudioClip("x", 3, 44100, std::vector<std::int16_t>(3)), std::invalid_argument);
  EXPECT_THROW(AudioClip("x", 1, 0, {}), std::invalid_argument);
  EXPECT_THROW(AudioClip("x", 2, 44100, std::vector<std::int16_t>(3)), std::invalid_argument);
}

}  // namespace
}  // namespace engine
