/*
 * Decodes a WAV file held in memory into interleaved 16-bit samples. decodeWav() walks the chunks
 * until it has one fmt and one data chunk, in either order, and steps over the rest. readFormat()
 * turns away whatever the conversion cannot handle, so the code after the walk relies on mono or
 * stereo, 8- or 16-bit PCM or 32-bit float, and a matching block size.
 */
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
  // The bytes are widened to unsigned first: a top byte of 0x80 or more, shifted by 24, would not
  // fit a signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

[[noreturn]] void fail(const std::string& label, const std::string& what) {
  throw std::runtime_error("WAV " + label + ": " + what);
}

Format readFormat(std::span<const std::uint8_t> body, const std::string& label) {
  if (body.size() < 16) fail(label, "fmt chunk is too short");
  const std::uint8_t* p = body.data();
  Format f;
  f.tag = u16(p);
  f.channels = u16(p + 2);
  std::uint32_t rate = u32(p + 4);
  f.blockAlign = u16(p + 12);
  f.bits = u16(p + 14);
  if (f.tag == kFormatExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (body.size() < 40) fail(label, "extensible fmt chunk is too short");
    // The GUID starts at byte 24, after the 16 common bytes, the extension size, the valid bits
    // and the channel mask. The checks below then treat the file like a plain one.
    f.tag = u16(p + 24);
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
    fail(label, "unsupported encoding " + std::to_string(f.tag) + " (only PCM or 32-bit float)");
  }
  if (f.channels != 1 && f.channels != 2) {
    fail(label, std::to_string(f.channels) + " channels (only mono or stereo)");
  }
  if (rate == 0 || rate > 768000) fail(label, "sample rate " + std::to_string(rate) + " is out of range");
  f.sampleRate = static_cast<int>(rate);
  bool bitsOk = f.tag == kFormatPcm ? (f.bits == 8 || f.bits == 16) : f.bits == 32;
  if (!bitsOk) {
    fail(label, std::to_string(f.bits) + "-bit " + (f.tag == kFormatPcm ? "PCM" : "float") + " is not supported");
  }
  // decodeWav() counts frames by block size but steps by bits, so a mismatch could take it past
  // the data. For 16-bit stereo the block must be 2 x 16 / 8 = 4 bytes.
  if (f.blockAlign != f.channels * f.bits / 8) fail(label, "block size does not match channels and bits");
  return f;
}

std::int16_t floatToPcm(float x) {
  // Infinities become silence as well, not full scale.
  if (!std::isfinite(x)) return 0;
  x = std::clamp(x, -1.0f, 1.0f);
  return static_cast<std::int16_t>(std::lrint(x * 32767.0f));
}

}  // namespace

DecodedAudio decodeWav(std::span<const std::uint8_t> bytes, const std::string& label) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    fail(label, "not a RIFF/WAVE file");
  }
  std::optional<Format> format;
  std::optional<std::span<const std::uint8_t>> data;
  std::size_t pos = 12;
  // Stops once both chunks are found, so whatever follows them is not examined. Fewer than 8
  // leftover bytes cannot hold a chunk header and are ignored.
  while (pos + 8 <= bytes.size() && !(format && data)) {
    const std::uint8_t* head = bytes.data() + pos;
    std::uint32_t size = u32(head + 4);
    std::size_t body = pos + 8;
    std::string id(reinterpret_cast<const char*>(head), 4);
    // Compared with what is left, not added to the position, so a huge size cannot overflow the
    // sum.
    if (size > bytes.size() - body) fail(label, "chunk '" + id + "' is truncated");
    auto content = bytes.subspan(body, size);
    if (id == "fmt " && !format) {
      format = readFormat(content, label);
    } else if (id == "data" && !data) {
      data = content;
    }
    // A 5-byte chunk at 12 has its body at 20 and its successor at 26. If the final padding byte
    // is absent, the position lands past the end and the loop simply stops.
    pos = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  if (!format) fail(label, "no fmt chunk");
  if (!data) fail(label, "no data chunk");

  DecodedAudio out;
  out.channels = format->channels;
  out.sampleRate = format->sampleRate;
  std::size_t bytesPerSample = static_cast<std::size_t>(format->bits / 8);
  // A trailing partial frame carries no whole sample set; it is dropped.
  std::size_t frames = data->size() / static_cast<std::size_t>(format->blockAlign);
  // In 16-bit stereo, 10 data bytes make 2 frames and so 4 samples. An empty data chunk is no
  // error and gives no samples.
  std::size_t count = frames * static_cast<std::size_t>(format->channels);
  out.samples.resize(count);
  const std::uint8_t* p = data->data();
  if (format->tag == kFormatPcm && format->bits == 16 && std::endian::native == std::endian::little) {
    // The file's byte order is the machine's: the samples are the bytes as they stand.
    if (count) std::memcpy(out.samples.data(), p, count * sizeof(std::int16_t));
    return out;
  }
  for (std::size_t i = 0; i < count; ++i, p += bytesPerSample) {
    if (format->tag == kFormatFloat) {
      std::uint32_t raw = u32(p);
      float x;
      // Copies the bit pattern into the float; a numeric conversion would change the value.
      std::memcpy(&x, &raw, sizeof x);
      out.samples[i] = floatToPcm(x);
    } else if (format->bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      out.samples[i] = static_cast<std::int16_t>((static_cast<int>(*p) - 128) * 256);
    } else {
      // 16-bit PCM gets here only on a machine that is not little-endian; u16() puts the bytes in
      // order.
      out.samples[i] = static_cast<std::int16_t>(u16(p));
    }
  }
  return out;
}

}  // namespace engine
