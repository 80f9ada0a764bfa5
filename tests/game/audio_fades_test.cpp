// Music cross-fades, stopping and fading out, and the mixer volumes in decibels.
#include <cmath>

#include "tests/game/audio_fixture.h"

namespace game::testing {
namespace {

using engine::AudioSource;

TEST_F(AudioTest, TheCrossFadeFadesTheOldMusicOutCompletelyThenTheNewOneIn) {
  AudioManager_ZAP& m = makeManager();
  m.PlayBGM("bgm");
  AudioSource* old = m.currentBGM.get();
  frames(3);

  // 0.5 s: two halves of 16 frames. The first step happens inside the call.
  m.PlayBGM("levelBgm", 0.5f);
  std::vector<float> outVolumes{old->volume()};
  int frame = 0;
  while (old->isPlaying()) {
    EXPECT_EQ(m.currentBGM.get(), old);
    frames(1);
    ++frame;
    if (old->isPlaying()) outVolumes.push_back(old->volume());
  }
  // Stopped a quarter second on; on the way, a straight line from 0.8 down to 0.
  EXPECT_EQ(frame, 16);
  ASSERT_EQ(outVolumes.size(), 16u);
  for (std::size_t i = 0; i < outVolumes.size(); ++i) EXPECT_NEAR(outVolumes[i], 0.8f * (1 - (i + 1) / 16.0f), 1e-5) << i;
  EXPECT_FALSE(m.isIdle(*old));

  // The new music only starts now: at 0, rising in a straight line to its item's 0.8.
  frames(1);
  ASSERT_TRUE(m.currentBGM);
  AudioSource* next = m.currentBGM.get();
  ASSERT_NE(next, old);
  EXPECT_EQ(next->clip()->name(), "levelBgm");
  EXPECT_TRUE(next->loop());
  std::vector<float> inVolumes{next->volume()};
  for (int i = 1; i < 16; ++i) {
    frames(1);
    inVolumes.push_back(next->volume());
    EXPECT_FALSE(m.isIdle(*old)) << "the old music is given back only after the fade-in";
  }
  for (std::size_t i = 0; i < inVolumes.size(); ++i) EXPECT_NEAR(inVolumes[i], 0.8f * (i + 1) / 16.0f, 1e-5) << i;
  frames(3);
  EXPECT_TRUE(m.isIdle(*old));
  EXPECT_EQ(m.activeSources.size(), 1u);
  EXPECT_TRUE(next->isPlaying());
  EXPECT_FLOAT_EQ(next->volume(), 0.8f);
}

TEST_F(AudioTest, AMusicNamedUnlikeItsClipEndsAtFullVolumeAfterACrossFade) {
  AudioManager_ZAP& m = makeManager({item("menu", 8, 0.5f, "menuLoop"), item("bgm", 8, 0.8f)});
  m.PlayBGM("menu");
  EXPECT_FLOAT_EQ(m.currentBGM->volume(), 0.5f);  // directly: the item's volume
  m.PlayBGM("bgm");
  frames(40);
  m.PlayBGM("menu");
  frames(40);
  // The fade-in looks the item up by the clip's name "menuLoop": there is none, so 1.
  EXPECT_EQ(m.currentBGM->clip()->name(), "menuLoop");
  EXPECT_FLOAT_EQ(m.currentBGM->volume(), 1.0f);
}

TEST_F(AudioTest, ACrossFadeToAMissingMusicLeavesNoCurrentMusicAndNoSourceHeld) {
  AudioManager_ZAP& m = makeManager();
  m.PlayBGM("bgm");
  m.PlaySFX("long");
  m.PlayBGM("noSuchMusic");
  frames(20);
  EXPECT_TRUE(h.log.contains(engine::LogLevel::Warning, "Audio clip not found: noSuchMusic"));
  EXPECT_FALSE(m.currentBGM);
  ASSERT_EQ(m.activeSources.size(), 1u);  // only the effect
  EXPECT_EQ(lastActive()->clip()->name(), "long");
}

TEST_F(AudioTest, ANewMusicDuringACrossFadeEndsWithOneMusicAndNothingElseHeld) {
  // Asked for during the fade-out half (two fade-outs on the old music) and during the fade-in
  // half (the half-risen music fades out; the music before it must still go back).
  AudioManager_ZAP& m = makeManager();
  for (int at : {5, 22}) {
    SCOPED_TRACE(at);
    m.StopBGM(0);
    frames(40);
    m.PlayBGM("bgm");
    m.PlayBGM("levelBgm");
    frames(at);
    m.PlayBGM("resultBgm");
    frames(80);
    ASSERT_TRUE(m.currentBGM);
    EXPECT_EQ(m.currentBGM->clip()->name(), "resultBgm");
    EXPECT_TRUE(m.currentBGM->isPlaying());
    EXPECT_FLOAT_EQ(m.currentBGM->volume(), 0.8f);
    EXPECT_EQ(m.activeSources.size(), 1u);
  }
}

TEST_F(AudioTest, StopBGMFadesByDefaultOrStopsAtOnce) {
  AudioManager_ZAP& m = makeManager();
  struct Case {
    bool withArgument;
    float fade;
    int framesToSilence;
  };
  const Case cases[] = {{false, 0, 64}, {true, 0, 0}, {true, 0.5f, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.withArgument << " " << c.fade);
    m.PlayBGM("bgm");
    AudioSource* music = m.currentBGM.get();
    frames(2);
    if (c.withArgument)
      m.StopBGM(c.fade);
    else
      m.StopBGM();
    EXPECT_FALSE(m.currentBGM);  // at once, fade or not
    if (c.framesToSilence > 0) {
      frames(c.framesToSilence - 1);
      EXPECT_TRUE(music->isPlaying());
      EXPECT_LT(music->volume(), 0.8f * 2 / c.framesToSilence);
      frames(1);
    }
    EXPECT_FALSE(music->isPlaying());
    frames(1);
    EXPECT_TRUE(m.isIdle(*music));
    EXPECT_TRUE(m.activeSources.empty());
    // No current music: the next one starts directly, at its volume.
    m.PlayBGM("levelBgm");
    EXPECT_FLOAT_EQ(m.currentBGM->volume(), 0.8f);
    m.StopBGM(0);
  }
}

TEST_F(AudioTest, StopBGMLeavesPausedMusicAlone) {
  AudioManager_ZAP& m = makeManager();
  setSwitches(true, false);
  m.PlayBGM("bgm");
  AudioSource* music = m.currentBGM.get();
  m.StopBGM();
  m.StopBGM(0);
  frames(70);
  EXPECT_EQ(m.currentBGM.get(), music);
  EXPECT_EQ(music->state(), AudioSource::State::Paused);
  EXPECT_FLOAT_EQ(music->volume(), 0.8f);
}

TEST_F(AudioTest, StopAllSFXStopsEveryPlayingSoundButTheMusic) {
  AudioManager_ZAP& m = makeManager();
  m.PlayBGM("bgm");
  AudioSource* music = m.currentBGM.get();
  m.PlaySFX("long");
  m.PlayUI("long");
  m.PlaySFX("half");
  frames(2);
  m.StopAllSFX();
  EXPECT_EQ(m.activeSources.size(), 1u);
  EXPECT_EQ(m.activeSources.front().get(), music);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(m.audioPool.size(), 9u);
  frames(70);  // the pending returns find nothing to do
  EXPECT_EQ(m.audioPool.size(), 9u);
}

TEST_F(AudioTest, FadeOutAllSilencesEverythingAndTheNextMusicStartsDirectly) {
  AudioManager_ZAP& m = makeManager();
  m.PlayBGM("bgm");
  AudioSource* music = m.currentBGM.get();
  m.PlaySFX("long");
  m.PlaySFX("long");
  frames(1);
  m.FadeOutAll(0.5f);
  frames(33);
  for (auto& r : m.activeSources) EXPECT_FALSE(r->isPlaying());
  EXPECT_EQ(m.currentBGM.get(), music);
  m.PlayBGM("levelBgm");
  ASSERT_TRUE(m.currentBGM);
  EXPECT_NE(m.currentBGM.get(), music);
  EXPECT_TRUE(m.currentBGM->isPlaying());
  EXPECT_FLOAT_EQ(m.currentBGM->volume(), 0.8f);
  EXPECT_TRUE(m.isIdle(*music));  // the faded music is not kept reserved
}

TEST_F(AudioTest, VolumesAreSetInDecibelsOnTheirOwnParameter) {
  AudioManager_ZAP& m = makeManager();
  const std::pair<float, float> conversions[] = {{1, 0},        {0.5f, -6.0206f}, {0.1f, -20},  {1e-4f, -80},
                                                 {1e-5f, -100}, {2, 6.0206f},     {0, -80},     {-1, -80}};
  for (auto [linear, dB] : conversions) {
    SCOPED_TRACE(linear);
    m.SetBGMVolume(linear);
    float value = 123;
    ASSERT_TRUE(m.audioMixer->mixer().getFloat("BGMVolume", value));
    EXPECT_NEAR(value, dB, 1e-3);
  }
  using Setter = void (AudioManager_ZAP::*)(float);
  const std::pair<Setter, const char*> parameters[] = {{&AudioManager_ZAP::SetMasterVolume, "MasterVolume"},
                                                       {&AudioManager_ZAP::SetBGMVolume, "BGMVolume"},
                                                       {&AudioManager_ZAP::SetSFXVolume, "SFXVolume"},
                                                       {&AudioManager_ZAP::SetUIVolume, "UIVolume"}};
  for (auto [set, parameter] : parameters) {
    SCOPED_TRACE(parameter);
    for (const auto& p : parameters) m.audioMixer->mixer().setFloat(p.second, 0);
    (m.*set)(0.1f);
    for (const auto& p : parameters) {
      float value = 1;
      m.audioMixer->mixer().getFloat(p.second, value);
      EXPECT_NEAR(value, std::string(p.second) == parameter ? -20 : 0, 1e-4) << p.second;
    }
  }
  // The group's gain reaches what plays: an effect at SFX -20 dB sounds at a tenth.
  m.SetSFXVolume(0.1f);
  m.PlaySFX("long");
  frames(1);
  EXPECT_NEAR(lastActive()->effectiveGain(), 0.1f, 1e-5);
}

}  // namespace
}  // namespace game::testing
