#pragma once
// OpenAL Soft voices, in two modes:
//  - output: the system's (or a named) device; OpenAL mixes on its own thread, advance() is idle;
//  - loopback (ALC_SOFT_loopback): nothing plays aloud; advance(seconds) mixes exactly that
//    much sound at 44100 Hz stereo and appends it to a 16-bit capture WAV, so headless runs
//    and captures are deterministic.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/voice_table.h"
#include "engine/audio/wav_file_writer.h"

namespace engine {

class OpenALAudioDevice final : public AudioDevice {
 public:
  static constexpr int kLoopbackRate = 44100;
  static constexpr int kLoopbackChannels = 2;

  // Throws std::runtime_error when the device or its context cannot be opened.
  static std::unique_ptr<OpenALAudioDevice> openOutput(const std::optional<std::string>& deviceName, Log* log);
  // Throws std::runtime_error when the loopback extension is missing, the format is refused or
  // the capture file cannot be created. `log` (may be null) hears of later capture failures.
  static std::unique_ptr<OpenALAudioDevice> openLoopback(const std::filesystem::path& captureFile, Log* log);

  ~OpenALAudioDevice() override;
  OpenALAudioDevice(const OpenALAudioDevice&) = delete;
  OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

  int createVoice() override;
  void destroyVoice(int voice) override;
  void setClip(int voice, std::shared_ptr<const AudioClip> clip) override;
  void setGain(int voice, float linearGain) override;
  void setPitch(int voice, float pitch) override;
  void setLoop(int voice, bool loop) override;
  void play(int voice, float offsetSeconds) override;
  void pause(int voice) override;
  void resume(int voice) override;
  void stop(int voice) override;
  bool isPlaying(int voice) const override;
  void advance(double seconds) override;
  void pauseOutput() override;
  void resumeOutput() override;
  std::string_view name() const override { return loopback_ ? "OpenAL loopback" : "OpenAL"; }

  bool isLoopback() const { return loopback_; }
  // Loopback only: frames mixed so far (all of them reach the capture file unless writing failed).
  std::uint64_t framesRendered() const { return framesRendered_; }

 private:
  OpenALAudioDevice() = default;
  void bind() const;
  ALuint sourceOf(int voice) const;
  ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip);
  void releaseUnusedBuffers();
  void captureFailed(const std::exception& e);

  struct Voice {
    ALuint source = 0;
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
  };
  // One AL buffer per clip in use; dropped once no one holds the clip.
  struct Buffer {
    const AudioClip* key = nullptr;
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
  };
  using RenderSamples = void (*)(ALCdevice*, ALCvoid*, ALCsizei);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  Log* log_ = nullptr;
  VoiceTable<Voice> voices_;
  std::vector<Buffer> buffers_;

  bool loopback_ = false;
  RenderSamples renderSamples_ = nullptr;
  using PauseDevice = void (*)(ALCdevice*);
  PauseDevice pauseDevice_ = nullptr, resumeDevice_ = nullptr;  // ALC_SOFT_pause_device, when there
  std::unique_ptr<WavFileWriter> capture_;
  double pendingFrames_ = 0.0;  // the fraction of a frame not yet rendered
  std::uint64_t framesRendered_ = 0;
  std::vector<float> mixBuffer_;
  std::vector<std::int16_t> pcmBuffer_;
};

}  // namespace engine
