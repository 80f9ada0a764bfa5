#include "engine/audio/wav_file_writer.h"

#include "engine/prefs/plain_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// The RIFF size field has 32 bits and counts the data plus the 36 header bytes that follow it.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
// Lowest byte first, as WAV wants on any machine: 44100, or 0xAC44, is stored as 44 AC 00 00.
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

}  // namespace

WavFileWriter::WavFileWriter(const std::filesystem::path& file, int channels, int sampleRate)
    : path_(file), blockAlign_(static_cast<std::uint32_t>(channels) * 2) {
  if (channels != 1 && channels != 2) throw std::invalid_argument("WAV writer: only mono or stereo");
  // A pipe would block the open for good, and a device is nobody's capture file.
  if (std::string problem = plainFileProblem(file); !problem.empty())
    throw std::runtime_error("capture " + path_.string() + ": it " + problem);
  file_.reset(std::fopen(file.c_str(), "wb"));
  if (!file_) fail("cannot create the file");
  std::array<std::uint8_t, 44> h{};
  std::memcpy(h.data(), "RIFF", 4);
  put32(h.data() + 4, 36);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  put32(h.data() + 16, 16);
  put16(h.data() + 20, 1);  // PCM
  put16(h.data() + 22, static_cast<std::uint32_t>(channels));
  put32(h.data() + 24, static_cast<std::uint32_t>(sampleRate));
  put32(h.data() + 28, static_cast<std::uint32_t>(sampleRate) * blockAlign_);
  put16(h.data() + 32, blockAlign_);
  put16(h.data() + 34, 16);
  std::memcpy(h.data() + 36, "data", 4);
  put32(h.data() + 40, 0);
  if (std::fwrite(h.data(), 1, h.size(), file_.get()) != h.size() || std::fflush(file_.get()) != 0) {
    fail("cannot write the header");
  }
}

WavFileWriter::~WavFileWriter() {
  try {
    flush();
  } catch (const std::exception&) {
    // A destructor cannot report; the file keeps the sizes of the last successful flush.
  }
}

void WavFileWriter::append(std::span<const std::int16_t> samples) {
  if (!file_ || samples.empty()) return;
  std::uint64_t bytes = samples.size_bytes();
  if (dataBytes_ + bytes > kMaxDataBytes) fail("the capture outgrew the 4 GiB a WAV file can hold");
  static_assert(std::endian::native == std::endian::little, "WAV samples are written as they lie in memory");
  if (std::fwrite(samples.data(), 1, bytes, file_.get()) != bytes) fail("write failed");
  dataBytes_ += bytes;
}

void WavFileWriter::flush() {
  if (!file_) return;
  std::uint8_t v[4];
  std::FILE* f = file_.get();
  put32(v, static_cast<std::uint32_t>(36 + dataBytes_));
  // Offsets 4 and 40 are the size fields that the constructor set to 36 and 0.
  bool ok = std::fseek(f, 4, SEEK_SET) == 0 && std::fwrite(v, 1, 4, f) == 4;
  put32(v, static_cast<std::uint32_t>(dataBytes_));
  ok = ok && std::fseek(f, 40, SEEK_SET) == 0 && std::fwrite(v, 1, 4, f) == 4;
  ok = ok && std::fseek(f, 0, SEEK_END) == 0 && std::fflush(f) == 0;
  if (!ok) fail("cannot update the header");
}

void WavFileWriter::fail(const char* what) {
  // Read first, because the calls below, closing the file among them, may change errno.
  int err = errno;
  std::string reason = err ? std::string(" (") + std::strerror(err) + ")" : std::string();
  file_.reset();  // nothing more goes into a file that failed once
  throw std::runtime_error("capture " + path_.string() + ": " + what + reason);
}

}  // namespace engine
