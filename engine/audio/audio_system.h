#pragma once
// The audio of one run: the device that renders it and every audio source. At the end of each
// frame it advances the sources by the frame's scaled time and then lets the device render that
// much sound, so a capture follows game time exactly.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/scene/engine.h"

namespace engine {

class AudioSource;

class AudioSystem final : public EngineSystem {
 public:
  AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioDevice& device() { return *device_; }
  // Moves every source, playing or not, onto the new device (the old one closes).
  void setDevice(std::unique_ptr<AudioDevice> device);

  // Every awoken source that is not destroyed, in creation order.
  const std::vector<AudioSource*>& sources() const { return sources_; }

  void onFrameEnd() override;
  void onPause() override { device_->pauseOutput(); }
  void onResume() override { device_->resumeOutput(); }

 private:
  friend class AudioSource;
  void add(AudioSource& source);
  void remove(AudioSource& source);

  Engine& engine_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioSource*> sources_;
};

// Registers the AudioSource type and adds the audio system on the null device (what tests and
// headless runs hear); once per engine.
void installAudio(Engine& engine);

// From now on everything the run plays is rendered, frame by frame, into a 44100 Hz stereo WAV
// file (the OpenAL loopback device). Throws std::runtime_error when the capture cannot be made
// or the run has no audio system.
void captureAudioTo(Engine& engine, const std::filesystem::path& file);

}  // namespace engine
