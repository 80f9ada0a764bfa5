#include "engine/audio/vorbis_decoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>
#include <memory>
#include <stdexcept>

// Debian ships stb_vorbis as a header holding the implementation too; this is the one file that
// compiles it.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

std::string vorbisError(int code) {
  switch (code) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_unexpected_eof: return "the stream is truncated";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page: return "not an Ogg stream";
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_continued_packet_flag_invalid:
    case VORBIS_incorrect_stream_serial_number:
    case VORBIS_invalid_stream: return "the Ogg stream is malformed";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_api_mixing:
    case VORBIS_feature_not_supported: return "the Vorbis headers are invalid or unsupported";
    default: return "cannot decode (error " + std::to_string(code) + ")";
  }
}

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// stb_vorbis trusts the lengths in the comment header: a forged one makes it allocate without
// bound and then crash freeing a list it failed to allocate. So the comment packet (the
// stream's second) is gathered from the Ogg pages and its lengths checked against its size first.
void checkCommentHeader(std::span<const std::uint8_t> bytes, const std::string& label) {
  auto fail = [&](const char* what) { throw std::runtime_error("OGG " + label + ": " + what); };
  std::vector<std::uint8_t> packet;
  int packetIndex = 0;
  std::size_t pos = 0;
  while (packetIndex < 2) {
    if (pos + 27 > bytes.size()) fail("the stream is truncated");
    const std::uint8_t* page = bytes.data() + pos;
    if (std::memcmp(page, "OggS", 4) != 0) fail("the Ogg stream is malformed");
    std::size_t segments = page[26];
    if (pos + 27 + segments > bytes.size()) fail("the stream is truncated");
    std::size_t body = pos + 27 + segments;
    for (std::size_t i = 0; i < segments && packetIndex < 2; ++i) {
      std::size_t lacing = page[27 + i];
      if (body + lacing > bytes.size()) fail("the stream is truncated");
      if (packetIndex == 1) packet.insert(packet.end(), bytes.begin() + static_cast<std::ptrdiff_t>(body),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(body + lacing));
      body += lacing;
      if (lacing < 255) ++packetIndex;  // a segment shorter than 255 ends its packet
    }
    for (std::size_t i = 0; i < segments; ++i) pos += page[27 + i];
    pos += 27 + segments;
  }
  if (packet.size() < 7 || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) {
    fail("the Vorbis headers are invalid or unsupported");
  }
  std::size_t at = 7;
  auto take = [&](std::uint64_t n) {
    if (n > packet.size() - at) fail("the Vorbis comment header is malformed");
    at += static_cast<std::size_t>(n);
  };
  take(4);
  take(le32(packet.data() + at - 4));  // vendor
  take(4);
  std::uint32_t comments = le32(packet.data() + at - 4);
  if (comments > (packet.size() - at) / 4) fail("the Vorbis comment header is malformed");
  for (std::uint32_t i = 0; i < comments; ++i) {
    take(4);
    take(le32(packet.data() + at - 4));
  }
}

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

DecodedAudio decodeVorbis(std::span<const std::uint8_t> bytes, const std::string& label) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw std::runtime_error("OGG " + label + ": file is too large");
  checkCommentHeader(bytes, label);
  int error = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> v(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
  if (!v) throw std::runtime_error("OGG " + label + ": " + vorbisError(error));
  stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (info.channels != 1 && info.channels != 2) {
    throw std::runtime_error("OGG " + label + ": " + std::to_string(info.channels) + " channels (only mono or stereo)");
  }
  if (info.sample_rate == 0 || info.sample_rate > 768000) {
    throw std::runtime_error("OGG " + label + ": sample rate " + std::to_string(info.sample_rate) + " is out of range");
  }
  DecodedAudio out;
  out.channels = info.channels;
  out.sampleRate = static_cast<int>(info.sample_rate);
  // Floats, converted here: a corrupt packet can decode to huge values, which stb's own 16-bit
  // conversion overflows on.
  constexpr int kChunkFrames = 4096;
  std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
  for (;;) {
    int frames = stb_vorbis_get_samples_float_interleaved(v.get(), info.channels, chunk.data(),
                                                         static_cast<int>(chunk.size()));
    if (frames <= 0) break;
    std::size_t count = static_cast<std::size_t>(frames * info.channels);
    for (std::size_t i = 0; i < count; ++i) {
      float x = chunk[i];
      x = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
      out.samples.push_back(static_cast<std::int16_t>(std::lrint(x * 32767.0f)));
    }
  }
  if (out.samples.empty()) {
    int late = stb_vorbis_get_error(v.get());
    throw std::runtime_error("OGG " + label + ": " + (late ? vorbisError(late) : std::string("no audio in the stream")));
  }
  return out;
}

}  // namespace engine
