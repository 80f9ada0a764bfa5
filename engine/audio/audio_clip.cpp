/*
 * Builds clips from encoded sound bytes. The three loaders differ in where the bytes come from and
 * in the label used for errors; all end in one decode step that picks the decoder from the leading
 * bytes. The clip's constructor then checks the decoded format, whichever decoder ran.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/audio/vorbis_decoder.h"
#include "engine/audio/wav_reader.h"
#include "engine/content/content_files.h"

namespace engine {

// The messages use name_ because the parameter has already been moved from. The channel check must
// stay ahead of the frame check, which divides by channels_.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
  if (channels_ != 1 && channels_ != 2) {
    throw std::invalid_argument("audio clip " + name_ + ": " + std::to_string(channels_) +
                                " channels (only mono or stereo)");
  }
  if (sampleRate_ <= 0) {
    throw std::invalid_argument("audio clip " + name_ + ": sample rate " + std::to_string(sampleRate_));
  }
  // Five stereo samples leave a remainder of 1 and are refused; an empty vector passes and makes a
  // clip of length 0.
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0) {
    throw std::invalid_argument("audio clip " + name_ + ": sample count is not a whole number of frames");
  }
}

namespace {

// The size test comes first so that memcmp never reads past a short input, which simply doesn't
// match.
bool startsWith(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
  std::size_t n = std::strlen(tag);
  return bytes.size() >= at + n && std::memcmp(bytes.data() + at, tag, n) == 0;
}

std::shared_ptr<AudioClip> decode(std::span<const std::uint8_t> bytes, std::string name, const std::string& label) {
  DecodedAudio audio;
  // RIFF is a container for other formats too, so the form type at byte 8 is checked as well.
  if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) {
    audio = decodeWav(bytes, label);
  } else if (startsWith(bytes, 0, "OggS")) {
    audio = decodeVorbis(bytes, label);
  } else {
    throw std::runtime_error("audio " + label + ": not a WAV or OGG Vorbis file");
  }
  return std::make_shared<AudioClip>(std::move(name), audio.channels, audio.sampleRate, std::move(audio.samples));
}

}  // namespace

std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("audio " + file.string() + ": cannot open the file");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("audio " + file.string() + ": cannot read the file");
  return decode(bytes, file.stem().string(), file.string());
}

std::shared_ptr<AudioClip> loadAudioClipFromContent(const ContentFiles& files, const std::string& contentPath,
                                                    std::string name) {
  std::vector<std::uint8_t> bytes = files.read(contentPath);
  return decode(bytes, std::move(name), files.describe(contentPath));
}

std::shared_ptr<AudioClip> loadAudioClipFromMemory(std::span<const std::uint8_t> bytes, std::string name) {
  // Copied first, since the name is moved away while the label is still needed for errors.
  std::string label = name;
  return decode(bytes, std::move(name), label);
}

}  // namespace engine
