/*
 * Tracks voices by arithmetic alone: play() sets a position, advance() moves it by elapsed time
 * times pitch, and the clip's end stops the voice or wraps it. Nothing moves between calls, so a
 * voice that has run out still counts as playing until the next advance(). Ids the voice table
 * does not know are ignored.
 */
#include "engine/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

namespace engine {

int NullAudioDevice::createVoice() { return voices_.add({}); }

void NullAudioDevice::destroyVoice(int voice) {
  Voice removed;
  voices_.remove(voice, removed);
}

void NullAudioDevice::setClip(int voice, std::shared_ptr<const AudioClip> clip) {
  if (Voice* v = voices_.find(voice)) {
    v->clip = std::move(clip);
    // advance() reads the clip of a playing voice without a null check, so a voice must not go on
    // playing when its clip changes, perhaps to null.
    v->state = State::Stopped;
    v->position = 0.0;
  }
}

void NullAudioDevice::setGain(int, float) {}

void NullAudioDevice::setPitch(int voice, float pitch) {
  if (Voice* v = voices_.find(voice); v && std::isfinite(pitch)) v->pitch = std::max(pitch, 0.0f);
}

void NullAudioDevice::setLoop(int voice, bool loop) {
  if (Voice* v = voices_.find(voice)) v->loop = loop;
}

void NullAudioDevice::play(int voice, float offsetSeconds) {
  Voice* v = voices_.find(voice);
  if (!v || !v->clip) return;
  double length = v->clip->length();
  double offset = std::isfinite(offsetSeconds) ? std::max(0.0, static_cast<double>(offsetSeconds)) : 0.0;
  if (v->loop && length > 0.0) offset = std::fmod(offset, length);
  // Reached without looping, or with an empty clip: a voice that was already playing is stopped
  // too.
  if (offset >= length) {
    v->state = State::Stopped;
    v->position = 0.0;
    return;
  }
  v->state = State::Playing;
  v->position = offset;
}

void NullAudioDevice::pause(int voice) {
  if (Voice* v = voices_.find(voice); v && v->state == State::Playing) v->state = State::Paused;
}

void NullAudioDevice::resume(int voice) {
  if (Voice* v = voices_.find(voice); v && v->state == State::Paused) v->state = State::Playing;
}

void NullAudioDevice::stop(int voice) {
  if (Voice* v = voices_.find(voice)) {
    v->state = State::Stopped;
    v->position = 0.0;
  }
}

bool NullAudioDevice::isPlaying(int voice) const {
  const Voice* v = voices_.find(voice);
  return v && v->state == State::Playing;
}

void NullAudioDevice::advance(double seconds) {
  // Written as a negation so that NaN is refused as well.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
  voices_.forEach([&](Voice& v) {
    if (v.state != State::Playing) return;
    double length = v.clip->length();
    v.position += seconds * v.pitch;
    if (v.position < length) return;
    if (v.loop && length > 0.0) {
      // The overshoot is kept: in a 2 s loop, 1.9 s plus 0.3 s goes on at 0.2 s.
      v.position = std::fmod(v.position, length);
    } else {
      v.state = State::Stopped;
      v.position = 0.0;
    }
  });
}

}  // namespace engine
