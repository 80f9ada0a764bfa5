#pragma once
// Audio content as scene files name it: clips by file name, mixers and their groups by name.
//
//   "audioClip": "hitRole"            content/audio/hitRole.wav (or .ogg)
//   "audioMixer": "MainMixer"         the run's mixer of that name, made on first use
//   "sfxGroup": "MainMixer/SFX"       a group of that mixer: Master, BGM, SFX or UI
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/scene/fields.h"

namespace engine {

class Engine;

// A mixer shared by the run: every scene that names "MainMixer" gets the same one, so volumes
// set while one scene plays hold in the next.
class AudioMixerAsset {
 public:
  explicit AudioMixerAsset(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }

 private:
  std::string name_;
  AudioMixer mixer_;
};

// One output group of a mixer.
struct AudioMixerGroup {
  std::shared_ptr<AudioMixerAsset> mixer;
  AudioGroup group = AudioGroup::Master;

  // The linear gain of the group with its parents.
  float gain() const { return mixer ? mixer->mixer().groupGain(group) : 1.0f; }
  std::uint64_t revision() const { return mixer ? mixer->mixer().revision() : 0; }
  // "MainMixer/SFX".
  std::string name() const;
};

// content/audio/NAME.wav, or content/audio/NAME.ogg when there is no WAV; one clip per name for
// the run. Throws std::runtime_error naming the clip when neither can be read.
template <>
struct AssetTraits<AudioClip> {
  static std::shared_ptr<AudioClip> load(Engine& engine, const std::string& name);
  static std::string name(const AudioClip& c) { return c.name(); }
};

// Throws std::invalid_argument for an empty name.
template <>
struct AssetTraits<AudioMixerAsset> {
  static std::shared_ptr<AudioMixerAsset> load(Engine& engine, const std::string& name);
  static std::string name(const AudioMixerAsset& m) { return m.name(); }
};

// "MIXER/GROUP"; throws std::invalid_argument for any other form or an unknown group.
template <>
struct AssetTraits<AudioMixerGroup> {
  static std::shared_ptr<AudioMixerGroup> load(Engine& engine, const std::string& name);
  static std::string name(const AudioMixerGroup& g) { return g.name(); }
};

}  // namespace engine
