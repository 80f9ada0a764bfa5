// The settings panel's two switches acting on what plays in the booted game: sound off stops the
// effects that play and keeps the music; music off pauses it and music on goes on from there.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "game/audio/audio_manager.h"
#include "tests/game/game_harness.h"

namespace game::testing {
namespace {

using engine::AudioSource;

class AudioSwitches : public ::testing::Test {
 protected:
  AudioSwitches() {
    h.boot();
    h.frames(10);
    audio = AudioManager_ZAP::Instance();
    const engine::TypeInfo* type = h.e().registry().find("SettingPanel");
    panel = type ? h.e().findComponentByType(*type, true) : nullptr;
  }
  void press(const char* operation) { h.e().callOperation(*panel, operation); }
  int playingEffects() {
    int n = 0;
    for (auto& s : audio->activeSources)
      if (s && s.get() != audio->currentBGM.get() && s->isPlaying()) ++n;
    return n;
  }

  GameHarness h;
  AudioManager_ZAP* audio = nullptr;
  engine::Component* panel = nullptr;
};

TEST_F(AudioSwitches, SoundOffStopsThePlayingEffectsAndSparesTheMusic) {
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(audio->currentBGM);  // the level page's music
  AudioSource* music = audio->currentBGM.get();
  audio->PlaySFX(AudioName::BOX_BREAK, 1, 1);
  audio->PlaySFX(AudioName::FLY, 1, 1);
  ASSERT_EQ(playingEffects(), 2);

  press("OnClickSoundSwitch");  // its own click is stopped with the rest
  EXPECT_EQ(playingEffects(), 0);
  EXPECT_TRUE(music->isPlaying());
  audio->PlaySFX(AudioName::HIT_ROLE, 1, 1);
  EXPECT_EQ(playingEffects(), 0);

  press("OnClickSoundSwitch");  // on again: its click came while still off, nothing restarts
  EXPECT_EQ(playingEffects(), 0);
  audio->PlaySFX(AudioName::HIT_ROLE, 1, 1);
  EXPECT_EQ(playingEffects(), 1);
}

TEST_F(AudioSwitches, MusicOffPausesAndMusicOnGoesOnWhereItWas) {
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(audio->currentBGM);
  AudioSource* music = audio->currentBGM.get();
  press("OnClickMusicSwitch");
  EXPECT_EQ(music->state(), AudioSource::State::Paused);
  double at = music->time();
  h.frames(60);
  EXPECT_DOUBLE_EQ(music->time(), at);
  // A page asking for its music meanwhile starts it paused.
  audio->PlayBGM(AudioName::LEVEL_BGM, 0.5f);
  ASSERT_TRUE(audio->currentBGM);
  music = audio->currentBGM.get();
  EXPECT_EQ(music->state(), AudioSource::State::Paused);
  EXPECT_EQ(music->clip()->name(), "levelBgm");

  press("OnClickMusicSwitch");
  EXPECT_TRUE(music->isPlaying());
  h.frames(30);
  EXPECT_NEAR(music->time(), 0.5, 1e-6);
}

}  // namespace
}  // namespace game::testing
