// The booted game captured through the loopback device: with both switches off a run of several
// seconds is exactly silent, with them on it is not.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "game/audio/audio_manager.h"
#include "game/data/local_data_manager.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/game/game_harness.h"

namespace game::testing {
namespace {

constexpr std::size_t kRate = 44100;

TEST(AudioCapture, TheSwitchesDecideWhetherACapturedRunIsSilent) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "switches on" : "switches off");
    engine::testing::TempFile file(".wav");
    {
      GameHarness h;
      h.prefs.setInt(LocaDataKey_ZAP::SoundSwitch, on ? 1 : 0);
      h.prefs.setInt(LocaDataKey_ZAP::MusicSwitch, on ? 1 : 0);
      engine::captureAudioTo(h.e(), file.path());
      h.boot();  // the boot scene brings the audio manager; the level scene asks for its music
      AudioManager_ZAP* audio = AudioManager_ZAP::Instance();
      ASSERT_NE(audio, nullptr);
      EXPECT_TRUE(audio->object().scene()->persistent);
      h.frames(30);
      // What a punch and a page change would play.
      audio->PlaySFX(AudioName::HIT_ROLE, 1, 1);
      audio->PlaySFX(AudioName::FLY, 1, 1);
      audio->PlayBGM(AudioName::LEVEL_BGM, 0.5f);
      h.frames(210);  // four seconds in all
    }
    auto capture = engine::loadAudioClip(file.path());
    EXPECT_EQ(capture->frameCount(), 4 * kRate);
    if (on) {
      EXPECT_GT(engine::testing::rms(*capture, 0), 0.02);
      EXPECT_GT(engine::testing::rms(*capture, 1), 0.02);
    } else {
      const auto& s = capture->samples();
      auto loud = std::find_if(s.begin(), s.end(), [](std::int16_t x) { return x != 0; });
      EXPECT_EQ(loud, s.end()) << "sound at sample " << (loud - s.begin());
    }
  }
}

TEST(AudioCapture, EverySoundAtOnceStaysBelowFullScale) {
  engine::testing::TempFile file(".wav");
  {
    GameHarness h;
    engine::captureAudioTo(h.e(), file.path());
    h.boot();
    AudioManager_ZAP* audio = AudioManager_ZAP::Instance();
    ASSERT_NE(audio, nullptr);
    h.frames(5);
    // A punch into a crowd: every effect the game has, three times over, in one frame.
    for (int round = 0; round < 3; ++round)
      for (const char* name : {AudioName::HIT_ROLE, AudioName::FLY, AudioName::HIT_Ground, AudioName::ROLE_EN,
                               AudioName::BOX_BREAK, AudioName::HIT_BTN_TRIGGER, AudioName::CHAIN, AudioName::WIN})
        audio->PlaySFX(name, 1, 1);
    h.frames(60);
  }
  auto capture = engine::loadAudioClip(file.path());
  // Clipping flattens the wave at full scale for runs of samples (thousands of them without the
  // limiter); the limiter's ceiling is touched by a few samples of a peak at most (0.1 ms).
  const auto& s = capture->samples();
  int longestRun = 0, run = 0;
  for (std::size_t i = 0; i < s.size(); i += 2) {  // the left channel
    run = (s[i] >= 32767 || s[i] <= -32767) ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
  }
  EXPECT_LE(longestRun, 4);
  EXPECT_GT(engine::testing::rms(*capture, 0), 0.05);  // and it is loud
}

}  // namespace
}  // namespace game::testing
