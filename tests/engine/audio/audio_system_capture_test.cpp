// The audio system renders each frame's share of sound: a capture is as long as the game time
// that passed, and silence (nothing playing, or a muted group) is exactly zero.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "tests/engine/audio/audio_test_support.h"

namespace engine {
namespace {

constexpr std::size_t kRate = 44100;

bool allZero(const AudioClip& c) {
  // Compares with exactly 0, so even a single sample of 1 counts as sound.
  return std::all_of(c.samples().begin(), c.samples().end(), [](std::int16_t s) { return s == 0; });
}

TEST(AudioSystemCapture, FiveSecondsOfGameTimeGiveFiveSecondsOfSound) {
  testing::TempFile file(".wav");
  {
    // The inner scope ends the engine, and the capture with it, before the file is read back.
    Engine e;
    installAudio(e);
    captureAudioTo(e, file.path());
    AudioSource& s = e.createObject("Speaker").addComponent<AudioSource>();
    // One second at 441 Hz holds 441 whole cycles, so the loop joins without a jump.
    s.setClip(testing::makeTone(1.0f));
    s.setLoop(true);
    s.play();
    for (int i = 0; i < 300; ++i) e.frame(1.0 / 60);
  }
  auto capture = loadAudioClip(file.path());
  // 300 frames of 1/60 s are 5 s, or 220500 sample frames. The count is exact, with no tolerance
  // for rounding.
  EXPECT_EQ(capture->frameCount(), 5 * kRate);
  EXPECT_GT(testing::rms(*capture, 0), 0.2);
}

TEST(AudioSystemCapture, SilenceStaysExactlyZero) {
  enum class Why { NothingPlays, GroupMuted, Paused };
  for (Why why : {Why::NothingPlays, Why::GroupMuted, Why::Paused}) {
    SCOPED_TRACE(static_cast<int>(why));
    testing::TempFile file(".wav");
    {
      Engine e;
      installAudio(e);
      captureAudioTo(e, file.path());
      AudioSource& s = e.createObject("Speaker").addComponent<AudioSource>();
      s.setClip(testing::makeTone(1.0f));
      s.setLoop(true);
      auto group = AssetTraits<AudioMixerGroup>::load(e, "Mix/SFX");
      s.setOutputGroup(group);
      if (why != Why::NothingPlays) s.play();
      // -80 dB is a gain of exactly 0, so the source goes on playing but adds nothing to the mix.
      if (why == Why::GroupMuted) group->mixer->mixer().setFloat("SFXVolume", -80.0f);
      // Paused before the first frame, so none of the tone may reach the file.
      if (why == Why::Paused) s.pause();
      for (int i = 0; i < 120; ++i) e.frame(1.0 / 60);
    }
    auto capture = loadAudioClip(file.path());
    // Checked before the samples, because an empty capture would pass allZero without proving
    // anything.
    ASSERT_EQ(capture->frameCount(), 2 * kRate);
    EXPECT_TRUE(allZero(*capture));
  }
}

TEST(AudioSystemCapture, TimeScaleZeroRendersNothing) {
  testing::TempFile file(".wav");
  {
    Engine e;
    installAudio(e);
    captureAudioTo(e, file.path());
    // Game time stands still, so 60 frames add no samples, yet the file must still load as a clip
    // of length 0.
    e.time().timeScale = 0;
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
  }
  EXPECT_EQ(loadAudioClip(file.path())->frameCount(), 0u);
}

TEST(AudioSystemCapture, ACaptureThatCannotBeMadeIsAnError) {
  Engine e;
  // This call has to come before installAudio, as it checks an engine that has no audio system
  // yet.
  EXPECT_THROW(captureAudioTo(e, "unused.wav"), std::runtime_error);  // no audio system
  installAudio(e);
  auto path = std::filesystem::temp_directory_path() / "ka_no_such_folder" / "capture.wav";
  EXPECT_THROW(captureAudioTo(e, path), std::runtime_error);
  // The failed capture must leave the device already in use in place.
  EXPECT_EQ(e.system<AudioSystem>()->device().name(), "Null");
}

}  // namespace
}  // namespace engine
