#pragma once
// A decoded sound: interleaved 16-bit samples, ready to hand to any audio device.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Throws std::invalid_argument for a channel count other than 1 or 2, a sample rate that is not
  // positive, or a sample count that is not a whole number of frames.
  AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Interleaved: left, right, left, right... for stereo.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Seconds.
  float length() const { return static_cast<float>(static_cast<double>(frameCount()) / sampleRate_); }

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::vector<std::int16_t> samples_;
};

// Decodes a WAV (PCM 8/16-bit or 32-bit float) or OGG Vorbis file, mono or stereo; the clip is
// named after the file without its extension. Throws std::runtime_error naming the file when it
// cannot be read or is not a sound we can decode.
std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path& file);

class ContentFiles;
// A file of the content, read through its file system; the clip is called `name`.
std::shared_ptr<AudioClip> loadAudioClipFromContent(const ContentFiles& files, const std::string& contentPath,
                                                    std::string name);

// The same from bytes in memory; the format is told by its signature, not by a name. `name` names
// the clip and appears in error messages.
std::shared_ptr<AudioClip> loadAudioClipFromMemory(std::span<const std::uint8_t> bytes, std::string name);

}  // namespace engine
