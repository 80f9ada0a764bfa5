#include "engine/audio/vorbis_decoder.h"

#include <climits>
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

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

DecodedAudio decodeVorbis(std::span<const std::uint8_t> bytes, const std::string& label) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw std::runtime_error("OGG " + label + ": file is too large");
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
  constexpr int kChunkFrames = 4096;
  for (;;) {
    std::size_t at = out.samples.size();
    out.samples.resize(at + static_cast<std::size_t>(kChunkFrames * info.channels));
    int frames = stb_vorbis_get_samples_short_interleaved(v.get(), info.channels, out.samples.data() + at,
                                                         kChunkFrames * info.channels);
    out.samples.resize(at + static_cast<std::size_t>(frames * info.channels));
    if (frames == 0) break;
  }
  if (out.samples.empty()) {
    int late = stb_vorbis_get_error(v.get());
    throw std::runtime_error("OGG " + label + ": " + (late ? vorbisError(late) : std::string("no audio in the stream")));
  }
  return out;
}

}  // namespace engine
