/*
 * Checks the mixer's arithmetic without an engine or a sound device: decibels become linear gains,
 * named parameters hold the decibels, and a group's gain is worked out from its own parameter and
 * Master's. Refused calls are checked for what they leave behind as well as for their result. The
 * revision counter matters here because it must move on an accepted change and stay put on a
 * refused one.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(AudioMixer, DecibelsToGain) {
  // Pairs of decibels and expected gain, following 10^(dB/20): -20 gives 10^-1 = 0.1. At -80 the
  // formula would still give 0.0001, but the gain is cut to exactly 0 there, while -79.9 keeps its
  // small value.
  const std::pair<float, float> cases[] = {{0.0f, 1.0f},   {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {6.0206f, 2.0f},
                                           {-80.0f, 0.0f}, {-120.0f, 0.0f},  {-79.9f, 1.0116e-4f}};
  for (auto [dB, gain] : cases) {
    if (gain == 0.0f) {
      EXPECT_EQ(decibelsToGain(dB), 0.0f) << dB;
    } else {
      // The ratio makes the tolerance relative. An absolute 1e-4 would let half of the expected
      // 1.0116e-4 pass.
      EXPECT_NEAR(decibelsToGain(dB) / gain, 1.0f, 1e-4f) << dB;
    }
  }
  EXPECT_NEAR(decibelsToGain(40.0f), 10.0f, 1e-4f);  // the top is +20 dB
}

TEST(AudioMixer, ParametersStartAtZeroAndUnknownNamesAreRefused) {
  AudioMixer mixer;
  for (const char* name : {"MasterVolume", "BGMVolume", "SFXVolume", "UIVolume"}) {
    float v = 123.0f;
    EXPECT_TRUE(mixer.getFloat(name, v)) << name;
    EXPECT_EQ(v, 0.0f) << name;
  }
  float v = 7.0f;
  EXPECT_FALSE(mixer.getFloat("Volume", v));
  EXPECT_FALSE(mixer.getFloat("mastervolume", v));
  // Both refused reads must leave the caller's variable as it was.
  EXPECT_EQ(v, 7.0f);
  auto before = mixer.revision();
  EXPECT_FALSE(mixer.setFloat("MusicVolume", -10.0f));
  EXPECT_FALSE(mixer.setFloat("SFXVolume", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(mixer.setFloat("SFXVolume", std::numeric_limits<float>::infinity()));
  EXPECT_EQ(mixer.revision(), before);
  EXPECT_EQ(mixer.groupGain(AudioGroup::SFX), 1.0f);

  EXPECT_TRUE(mixer.setFloat("SFXVolume", -12.5f));
  EXPECT_GT(mixer.revision(), before);
  EXPECT_TRUE(mixer.getFloat("SFXVolume", v));
  EXPECT_EQ(v, -12.5f);
}

TEST(AudioMixer, GroupGainIsTheProductAlongTheChainToMaster) {
  AudioMixer mixer;
  mixer.setFloat("MasterVolume", -6.0206f);
  mixer.setFloat("BGMVolume", -6.0206f);
  mixer.setFloat("UIVolume", -80.0f);
  EXPECT_NEAR(mixer.groupGain(AudioGroup::Master), 0.5f, 1e-4f);
  // 0.5 for Master times 0.5 for BGM. SFX, still at 0 dB, gets Master's 0.5 alone.
  EXPECT_NEAR(mixer.groupGain(AudioGroup::BGM), 0.25f, 1e-4f);
  EXPECT_NEAR(mixer.groupGain(AudioGroup::SFX), 0.5f, 1e-4f);
  EXPECT_EQ(mixer.groupGain(AudioGroup::UI), 0.0f);

  mixer.setFloat("MasterVolume", -80.0f);  // silencing Master silences every child
  for (AudioGroup g : {AudioGroup::Master, AudioGroup::BGM, AudioGroup::SFX, AudioGroup::UI}) {
    EXPECT_EQ(mixer.groupGain(g), 0.0f) << audioGroupName(g);
  }
}

TEST(AudioMixer, GroupNamesRoundTrip) {
  for (AudioGroup g : {AudioGroup::Master, AudioGroup::BGM, AudioGroup::SFX, AudioGroup::UI}) {
    EXPECT_EQ(audioGroupFromName(audioGroupName(g)), g);
  }
  EXPECT_EQ(audioGroupName(AudioGroup::BGM), "BGM");
  EXPECT_EQ(audioGroupFromName("Music"), std::nullopt);
  EXPECT_EQ(audioGroupFromName("sfx"), std::nullopt);
  EXPECT_EQ(audioGroupParent(AudioGroup::Master), std::nullopt);
  EXPECT_EQ(audioGroupParent(AudioGroup::UI), AudioGroup::Master);
}

}  // namespace
}  // namespace engine
