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

}  // namespace
}  // namespace game::testing
