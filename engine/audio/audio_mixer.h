#pragma once
// Mixer groups with volumes in decibels. OpenAL has no buses, so a voice's gain is computed:
// groupGain(group) × the source's own volume.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class AudioGroup { Master, BGM, SFX, UI };

inline constexpr int kAudioGroupCount = 4;

// "Master", "BGM", "SFX", "UI".
std::string_view audioGroupName(AudioGroup group);
// Exact, case-sensitive names as above; empty for anything else.
std::optional<AudioGroup> audioGroupFromName(std::string_view name);
// Master has no parent; every other group is a child of Master.
std::optional<AudioGroup> audioGroupParent(AudioGroup group);

// 10^(dB/20); -80 dB or lower is silence (0). Values above +20 dB count as +20 dB.
float decibelsToGain(float dB);

class AudioMixer {
 public:
  static constexpr float kSilenceDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  // Exposed parameters: "MasterVolume", "BGMVolume", "SFXVolume", "UIVolume" (0 dB at start).
  // False, and nothing changes, for an unknown name or a value that is not a finite number.
  bool setFloat(std::string_view name, float dB);
  // False, leaving `out` untouched, for an unknown name.
  bool getFloat(std::string_view name, float& out) const;
  // Every exposed parameter's name, Master first.
  static const std::array<std::string_view, kAudioGroupCount>& parameterNames();

  // Product of the linear gains of the group and its ancestors up to Master.
  float groupGain(AudioGroup group) const;

  // Grows with every change, so sources can refresh their gains only when something moved.
  std::uint64_t revision() const { return revision_; }

 private:
  std::array<float, kAudioGroupCount> volumeDb_{};
  std::uint64_t revision_ = 0;
};

}  // namespace engine
