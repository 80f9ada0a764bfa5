#pragma once
// What the engine's audio sources drive: voices that play one clip each. The caller computes
// gains (mixer group gain × volume); the device knows nothing of groups or scenes.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class Log;

class AudioDevice {
 public:
  // Gains above this are clamped (+20 dB, the mixer's top).
  static constexpr float kMaxGain = 10.0f;

  virtual ~AudioDevice();

  // A voice id, or -1 when the device has no voice left. Ids of destroyed voices are never
  // handed out again soon (they carry a generation), and every call ignores an unknown id.
  virtual int createVoice() = 0;
  virtual void destroyVoice(int voice) = 0;

  // Stops the voice; nullptr leaves it without a clip (play does nothing then).
  virtual void setClip(int voice, std::shared_ptr<const AudioClip> clip) = 0;
  virtual void setGain(int voice, float linearGain) = 0;  // clamped to [0, kMaxGain]
  virtual void setPitch(int voice, float pitch) = 0;      // playback rate; clamped to >= 0
  virtual void setLoop(int voice, bool loop) = 0;

  // Starts the clip at `offsetSeconds` (restarting a voice that already plays). An offset past
  // the end wraps for a looping voice and plays nothing otherwise.
  virtual void play(int voice, float offsetSeconds) = 0;
  virtual void pause(int voice) = 0;
  virtual void resume(int voice) = 0;  // a paused voice goes on where it was; others are untouched
  virtual void stop(int voice) = 0;
  // True while the voice plays (not while paused, not once a one-shot clip has ended).
  virtual bool isPlaying(int voice) const = 0;

  // Called once per frame with the frame's scaled game time.
  virtual void advance(double seconds) = 0;

  // The app went to the background: an output that mixes on its own goes silent, voices kept
  // as they are, until resumeOutput. A device that sounds only when advanced has nothing to do.
  virtual void pauseOutput() {}
  virtual void resumeOutput() {}

  virtual std::string_view name() const = 0;
};

struct AudioDeviceOptions {
  bool headless = false;
  // Render deterministically into this 44100 Hz stereo 16-bit WAV file (headless or not).
  std::optional<std::filesystem::path> captureFile{};
  // An OpenAL output device name; the system default when empty.
  std::optional<std::string> outputDevice{};
};

// A capture file gives the loopback device (throws std::runtime_error when it cannot be made:
// the capture was asked for); headless alone gives the null device; otherwise the OpenAL output
// device, or the null device with one warning line when no output opens.
std::unique_ptr<AudioDevice> openAudioDevice(const AudioDeviceOptions& options, Log& log);

}  // namespace engine
