#pragma once
// Streams 16-bit PCM into a WAV file. flush() rewrites the header sizes and hands the data to the
// system, so a process that ends early still leaves a valid file with what was flushed.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>

namespace engine {

class WavFileWriter {
 public:
  // Creates (or replaces) the file; throws std::runtime_error naming it when that fails.
  WavFileWriter(const std::filesystem::path& file, int channels, int sampleRate);
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  // Interleaved samples, a whole number of frames. Throws std::runtime_error on a write failure
  // or when the file would outgrow what a WAV header can describe (4 GiB).
  void append(std::span<const std::int16_t> samples);
  // Makes the file on disk a complete WAV of everything appended so far.
  void flush();

  std::uint64_t framesWritten() const { return dataBytes_ / blockAlign_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  [[noreturn]] void fail(const char* what);

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::filesystem::path path_;
  std::uint32_t blockAlign_;
  std::uint64_t dataBytes_ = 0;
};

}  // namespace engine
