/*
 * Keeps a source's playing state and mirrors it to a device voice. Each setter and transport call
 * updates the members first and forwards to the device only when voice_ is not negative, so a
 * source without a voice runs the same way, unheard. Attaching a voice replays the stored state
 * onto it, which lets the device be swapped during play.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

// NaN is tested separately because std::clamp would pass it through.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// After onDestroy has run, system_ is null and the voice is not given back twice.
AudioSource::~AudioSource() {
  // Objects freed without their destruction call (a loader's rollback) still give back the voice.
  if (system_) system_->remove(*this);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  clip_ = std::move(clip);
  state_ = State::Stopped;
  position_ = 0.0;
  if (voice_ >= 0) system_->device().setClip(voice_, clip_);
}

void AudioSource::setVolume(float volume) {
  volume_ = clampVolume(volume);
  pushGain();
}

// pitch_ keeps the value as given; only the device sees 0 in place of a non-finite one.
void AudioSource::setPitch(float pitch) {
  pitch_ = pitch;
  if (voice_ >= 0) system_->device().setPitch(voice_, std::isfinite(pitch) ? pitch : 0.0f);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (voice_ >= 0) system_->device().setLoop(voice_, loop);
}

void AudioSource::setOutputGroup(std::shared_ptr<AudioMixerGroup> group) {
  outputGroup_ = std::move(group);
  pushGain();
}

float AudioSource::effectiveGain() const { return (outputGroup_ ? outputGroup_->gain() : 1.0f) * volume_; }

// The revision is recorded even without a voice, so advance doesn't push again every frame.
void AudioSource::pushGain() {
  gainRevision_ = outputGroup_ ? outputGroup_->revision() : 0;
  if (voice_ >= 0) system_->device().setGain(voice_, effectiveGain());
}

void AudioSource::play() {
  if (!clip_) return;
  state_ = State::Playing;
  position_ = 0.0;
  if (voice_ >= 0) system_->device().play(voice_, 0.0f);
}

void AudioSource::pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  if (voice_ >= 0) system_->device().pause(voice_);
}

void AudioSource::unPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  if (voice_ >= 0) system_->device().resume(voice_);
}

void AudioSource::stop() {
  state_ = State::Stopped;
  position_ = 0.0;
  if (voice_ >= 0) system_->device().stop(voice_);
}

void AudioSource::advance(double seconds) {
  // Done before the early return, so stopped and paused sources follow mixer changes too.
  if (outputGroup_ && outputGroup_->revision() != gainRevision_) pushGain();
  if (state_ != State::Playing || !(seconds > 0.0)) return;
  double rate = std::isfinite(pitch_) ? std::max(0.0, static_cast<double>(pitch_)) : 0.0;
  double length = clip_ ? clip_->length() : 0.0;
  position_ += seconds * rate;
  // With a 2 s clip at 1.9 s, a 0.1 s frame at pitch 2 reaches 2.1: a loop goes on at 0.1, a
  // one-shot stops. A length of 0 never loops, which keeps fmod from dividing by zero.
  if (position_ < length) return;
  if (loop_ && length > 0.0) {
    position_ = std::fmod(position_, length);
  } else {
    // The device ends its voice by itself at the same moment.
    state_ = State::Stopped;
    position_ = 0.0;
  }
}

void AudioSource::attachVoice(AudioSystem& system) {
  system_ = &system;
  AudioDevice& d = system.device();
  voice_ = d.createVoice();
  if (voice_ < 0) return;  // out of voices: the state still runs, unheard
  d.setClip(voice_, clip_);
  d.setPitch(voice_, std::isfinite(pitch_) ? pitch_ : 0.0f);
  d.setLoop(voice_, loop_);
  pushGain();
  if (state_ != State::Stopped) {
    // A paused source is started at its position and then paused, because resume only acts on a
    // paused voice.
    d.play(voice_, static_cast<float>(position_));
    if (state_ == State::Paused) d.pause(voice_);
  }
}

// Leaves system_ set, since setDevice detaches and attaches again while the source stays
// registered.
void AudioSource::detachVoice() {
  if (voice_ >= 0 && system_) system_->device().destroyVoice(voice_);
  voice_ = -1;
}

void AudioSource::awake() {
  if (AudioSystem* s = engine().system<AudioSystem>()) s->add(*this);
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
  if (system_) system_->remove(*this);
}

// Loading writes the members directly, past the setters, so the volume is clamped here and the
// voice is given every value again.
void AudioSource::onFieldsLoaded() {
  volume_ = clampVolume(volume_);
  if (voice_ < 0) return;
  AudioDevice& d = system_->device();
  state_ = State::Stopped;
  position_ = 0.0;
  d.setClip(voice_, clip_);
  d.setPitch(voice_, std::isfinite(pitch_) ? pitch_ : 0.0f);
  d.setLoop(voice_, loop_);
  pushGain();
}

}  // namespace engine
