#pragma once
// Small helpers shared by the audio tests: generated tones, levels, temporary files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::testing {

inline std::shared_ptr<AudioClip> makeTone(float seconds, float frequency = 441.0f, float amplitude = 0.5f,
                                           int rate = 44100) {
  auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<std::int16_t> s(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    s[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * i / rate)));
  }
  return std::make_shared<AudioClip>("tone", 1, rate, std::move(s));
}

// Root mean square of one channel over frames [begin, end), full scale = 1.
inline double rms(const AudioClip& clip, int channel, std::size_t begin, std::size_t end) {
  end = std::min(end, clip.frameCount());
  if (begin >= end) return 0.0;
  double sum = 0.0;
  for (std::size_t f = begin; f < end; ++f) {
    double x = clip.samples()[f * clip.channels() + channel] / 32768.0;
    sum += x * x;
  }
  return std::sqrt(sum / static_cast<double>(end - begin));
}
inline double rms(const AudioClip& clip, int channel = 0) { return rms(clip, channel, 0, clip.frameCount()); }

// Sign changes from negative to non-negative on one channel, over frames [begin, end).
inline int upwardCrossings(const AudioClip& clip, int channel, std::size_t begin, std::size_t end) {
  int n = 0;
  for (std::size_t f = begin + 1; f < std::min(end, clip.frameCount()); ++f) {
    if (clip.samples()[(f - 1) * clip.channels() + channel] < 0 && clip.samples()[f * clip.channels() + channel] >= 0) {
      ++n;
    }
  }
  return n;
}

// A path in the temporary folder, unique to the running test, removed afterwards.
class TempFile {
 public:
  explicit TempFile(const std::string& suffix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string base = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : base) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / ("ka_audio_" + std::to_string(::getpid()) + "_" + base + suffix);
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::testing
