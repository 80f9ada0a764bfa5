#pragma once
// No sound at all, but voices keep their state and play position, so a headless run sees the
// same isPlaying answers as one with sound.
#include "engine/audio/audio_device.h"
#include "engine/audio/voice_table.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
 public:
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
  std::string_view name() const override { return "Null"; }

 private:
  enum class State { Stopped, Playing, Paused };
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    float pitch = 1.0f;
    bool loop = false;
    State state = State::Stopped;
    double position = 0.0;  // seconds into the clip
  };
  VoiceTable<Voice> voices_;
};

}  // namespace engine
