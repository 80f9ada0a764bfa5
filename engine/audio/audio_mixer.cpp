/*
 * Keeps one decibel value per group and turns it into linear gain on request. Parameter names and
 * groups share one index, so a volume set by name is the one groupGain reads while walking up the
 * parents. Nothing is cached: each gain is computed from the current values.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>

namespace engine {
namespace {

// Both tables must follow the order of AudioGroup, because its values are cast to indexes and
// back.
constexpr std::array<std::string_view, kAudioGroupCount> kGroupNames{"Master", "BGM", "SFX", "UI"};
constexpr std::array<std::string_view, kAudioGroupCount> kParameterNames{"MasterVolume", "BGMVolume", "SFXVolume",
                                                                         "UIVolume"};

std::optional<int> parameterIndex(std::string_view name) {
  for (int i = 0; i < kAudioGroupCount; ++i) {
    if (kParameterNames[static_cast<std::size_t>(i)] == name) return i;
  }
  return std::nullopt;
}

}  // namespace

std::string_view audioGroupName(AudioGroup group) { return kGroupNames[static_cast<std::size_t>(group)]; }

std::optional<AudioGroup> audioGroupFromName(std::string_view name) {
  for (int i = 0; i < kAudioGroupCount; ++i) {
    if (kGroupNames[static_cast<std::size_t>(i)] == name) return static_cast<AudioGroup>(i);
  }
  return std::nullopt;
}

std::optional<AudioGroup> audioGroupParent(AudioGroup group) {
  if (group == AudioGroup::Master) return std::nullopt;
  return AudioGroup::Master;
}

// 20 dB gives 10 and -20 dB gives 0.1. The cut at -80 dB returns a true 0 instead of 0.0001.
float decibelsToGain(float dB) {
  if (dB <= AudioMixer::kSilenceDb) return 0.0f;
  if (dB > AudioMixer::kMaxDb) dB = AudioMixer::kMaxDb;
  return std::pow(10.0f, dB / 20.0f);
}

// The value is stored unclamped: after setting 30, getFloat returns 30 while the gain counts it as
// 20.
bool AudioMixer::setFloat(std::string_view name, float dB) {
  auto i = parameterIndex(name);
  if (!i || !std::isfinite(dB)) return false;
  volumeDb_[static_cast<std::size_t>(*i)] = dB;
  ++revision_;
  return true;
}

const std::array<std::string_view, kAudioGroupCount>& AudioMixer::parameterNames() { return kParameterNames; }

bool AudioMixer::getFloat(std::string_view name, float& out) const {
  auto i = parameterIndex(name);
  if (!i) return false;
  out = volumeDb_[static_cast<std::size_t>(*i)];
  return true;
}

// With Master and SFX both at -20 dB, SFX yields 0.1 × 0.1 = 0.01. The +20 dB limit applies to
// each factor, not to the product.
float AudioMixer::groupGain(AudioGroup group) const {
  float gain = 1.0f;
  for (std::optional<AudioGroup> g = group; g; g = audioGroupParent(*g)) {
    gain *= decibelsToGain(volumeDb_[static_cast<std::size_t>(*g)]);
  }
  return gain;
}

}  // namespace engine
