#pragma once
// A sound player on a scene object. Its playing state (stopped, playing, paused, and the play
// position) is the engine's own, advanced with scaled game time at the end of every frame, so a
// headless run knows exactly what plays; the audio device only renders it.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_assets.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  enum class State { Stopped, Playing, Paused };

  // Starts the clip when the object becomes active.
  bool playOnAwake = true;

  AudioSource() = default;
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Stops what plays.
  void setClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  // Clamped to [0, 1]; not a number counts as 0.
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  // The playback rate; at 0 or below (or not a number) the sound holds still.
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  // Sounds without a group go straight to the output.
  const std::shared_ptr<AudioMixerGroup>& outputGroup() const { return outputGroup_; }
  void setOutputGroup(std::shared_ptr<AudioMixerGroup> group);

  // From the start (restarting a sound that plays); nothing without a clip.
  void play();
  // Only a playing sound pauses, and only a paused one resumes, where it was.
  void pause();
  void unPause();
  void stop();

  State state() const { return state_; }
  // False while paused.
  bool isPlaying() const { return state_ == State::Playing; }
  // Seconds into the clip.
  double time() const { return position_; }
  // The group's gain times the volume: what the device is told.
  float effectiveGain() const;

  template <typename V>
  void fields(V& v) {
    v("clip", clip_);
    v("volume", volume_);
    v("pitch", pitch_);
    v("loop", loop_);
    v("playOnAwake", playOnAwake);
    v("outputGroup", outputGroup_);
  }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onFieldsLoaded() override;

 private:
  friend class AudioSystem;
  // Called by the audio system.
  void advance(double seconds);
  void attachVoice(AudioSystem& system);  // makes a voice and hands it the whole state
  void detachVoice();
  void pushGain();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  std::shared_ptr<AudioMixerGroup> outputGroup_;

  State state_ = State::Stopped;
  double position_ = 0.0;
  AudioSystem* system_ = nullptr;
  int voice_ = -1;
  std::uint64_t gainRevision_ = 0;  // the group's mixer revision last pushed
};

template <>
struct EnumNames<AudioSource::State> {
  static constexpr std::pair<AudioSource::State, const char*> entries[] = {
      {AudioSource::State::Stopped, "stopped"},
      {AudioSource::State::Playing, "playing"},
      {AudioSource::State::Paused, "paused"},
  };
};

}  // namespace engine
