/*
 * Decodes an Ogg Vorbis file held in memory into interleaved 16-bit samples. MemoryStream feeds
 * the bytes to libvorbisfile through callbacks, and VorbisFile owns the decoder state.
 * decodeVorbis() checks the size and the first link's format, then pulls float blocks and converts
 * them until the stream ends, a second link begins or an error comes. Damage is fatal only while
 * nothing has been decoded; later it just ends the sound early.
 */
#include "engine/audio/vorbis_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

std::string vorbisError(long code) {
  switch (code) {
    case OV_EREAD: return "the stream is truncated";
    case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
    case OV_EVERSION: return "the Vorbis version is unsupported";
    case OV_EBADHEADER: return "the Vorbis headers are invalid or unsupported";
    case OV_EFAULT: return "the decoder failed";
    case OV_EBADLINK:
    case OV_EINVAL: return "the Ogg stream is malformed";
    default: return "cannot decode (error " + std::to_string(code) + ")";
  }
}

// The file's bytes as libvorbisfile's input, read from memory.
struct MemoryStream {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;

  static std::size_t read(void* out, std::size_t size, std::size_t count, void* self) {
    auto* s = static_cast<MemoryStream*>(self);
    if (size == 0) return 0;
    // Like fread, this hands out whole items only and returns their number: with 10 bytes left and
    // a size of 4 it gives 2 items. seek() keeps the position within the data, so the subtraction
    // cannot wrap.
    std::size_t n = std::min(count, (s->bytes.size() - s->at) / size);
    std::memcpy(out, s->bytes.data() + s->at, n * size);
    s->at += n * size;
    return n;
  }
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(self);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->at)
                                                                    : static_cast<ogg_int64_t>(s->bytes.size());
    ogg_int64_t to = base + offset;
    // A refused seek leaves the position as it was. The end itself is a valid target, since the
    // library seeks there to learn the length.
    if (offset > static_cast<ogg_int64_t>(s->bytes.size()) || to < 0 || to > static_cast<ogg_int64_t>(s->bytes.size()))
      return -1;
    s->at = static_cast<std::size_t>(to);
    return 0;
  }
  static long tell(void* self) { return static_cast<long>(static_cast<MemoryStream*>(self)->at); }
};

class VorbisFile {
 public:
  VorbisFile(MemoryStream& stream, const std::string& label) {
    // There is no close callback, because the bytes belong to the caller.
    ov_callbacks callbacks{&MemoryStream::read, &MemoryStream::seek, nullptr, &MemoryStream::tell};
    // On failure the library has already cleared file_, which matters because a constructor that
    // throws never reaches the destructor.
    int r = ov_open_callbacks(&stream, &file_, nullptr, 0, callbacks);
    if (r != 0) throw std::runtime_error("OGG " + label + ": " + vorbisError(r));
  }
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;
  ~VorbisFile() { ov_clear(&file_); }
  OggVorbis_File* get() { return &file_; }

 private:
  OggVorbis_File file_{};
};

}  // namespace

DecodedAudio decodeVorbis(std::span<const std::uint8_t> bytes, const std::string& label) {
  auto fail = [&](const std::string& what) -> void { throw std::runtime_error("OGG " + label + ": " + what); };
  if (bytes.size() > kMaxVorbisFileBytes) fail("the file is larger than " + std::to_string(kMaxVorbisFileBytes) + " bytes");
  // Declared before the decoder, which keeps a pointer to it, and so destroyed after it.
  MemoryStream stream{bytes};
  VorbisFile vf(stream, label);
  // A chained stream may change its shape from link to link; the game plays only the first.
  const vorbis_info* info = ov_info(vf.get(), 0);
  if (!info) fail("the Vorbis headers are invalid or unsupported");
  if (info->channels != 1 && info->channels != 2)
    fail(std::to_string(info->channels) + " channels (only mono or stereo)");
  if (info->rate <= 0 || info->rate > 768000) fail("sample rate " + std::to_string(info->rate) + " is out of range");

  DecodedAudio out;
  out.channels = info->channels;
  out.sampleRate = static_cast<int>(info->rate);
  // Counts samples over both channels: 44100 Hz stereo allows 900 x 44100 x 2 = 79,380,000.
  const std::size_t maxSamples =
      static_cast<std::size_t>(kMaxVorbisSeconds * static_cast<double>(info->rate)) * static_cast<std::size_t>(info->channels);
  int link = 0;
  for (;;) {
    float** pcm = nullptr;
    // Returns frames per channel. The pcm arrays belong to the library and hold only until the
    // next call, so they are converted at once.
    long frames = ov_read_float(vf.get(), &pcm, 4096, &link);
    if (frames == 0) break;
    if (frames == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
    if (frames < 0) {
      if (!out.samples.empty()) break;  // a broken tail: keep what decoded
      fail(vorbisError(frames));
    }
    // Checked before the block is used, because the next link may have fewer channels than the
    // loop below reads.
    if (link != 0) break;
    // Tested before the block is added, so the output never grows past the limit.
    if (out.samples.size() + static_cast<std::size_t>(frames) * out.channels > maxSamples)
      fail("longer than " + std::to_string(static_cast<int>(kMaxVorbisSeconds)) + " s");
    for (long f = 0; f < frames; ++f) {
      for (int c = 0; c < out.channels; ++c) {
        // A corrupt packet can decode to huge values or NaN: clamp before the 16-bit conversion.
        float x = pcm[c][f];
        x = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
        out.samples.push_back(static_cast<std::int16_t>(std::lrint(x * 32767.0f)));
      }
    }
  }
  // Valid headers with no sound behind them are refused, so a returned result holds at least one
  // frame.
  if (out.samples.empty()) fail("no audio in the stream");
  return out;
}

}  // namespace engine
