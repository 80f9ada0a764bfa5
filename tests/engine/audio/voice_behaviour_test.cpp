// The voice contract, run against every device that keeps voice state: the null device must
// answer isPlaying as the loopback device (real mixing) does, so headless runs match.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "engine/audio/null_audio_device.h"
#include "engine/audio/openal_audio_device.h"
#include "tests/engine/audio/audio_test_support.h"

namespace engine {
namespace {

// One device under test. The opener is handed the capture path whether or not the device writes a
// file; the null device's opener ignores it.
struct DeviceKind {
  const char* name;
  std::function<std::unique_ptr<AudioDevice>(const std::filesystem::path&)> open;
};
// Test names and listings show the case by its name, not as bytes.
void PrintTo(const DeviceKind& c, std::ostream* os) { *os << c.name; }

// Opens a new device for each test and moves its time by hand. The capture file is declared before
// the device, so the device is destroyed first, while its file is still there.
class VoiceBehaviour : public ::testing::TestWithParam<DeviceKind> {
 protected:
  void SetUp() override { device = GetParam().open(capture.path()); }
  void run(double seconds) {
    // Rounding keeps a product just under a whole number from losing a step: 0.15 s is 9 steps
    // even if the multiplication gives 8.999.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) device->advance(1.0 / 60);
  }
  testing::TempFile capture{".wav"};
  std::unique_ptr<AudioDevice> device;
};

TEST_P(VoiceBehaviour, OneShotEndsAfterItsLengthOverPitch) {
  auto clip = testing::makeTone(0.5f);
  // Playing time is length over pitch: the 0.5 s clip at pitch 2 lasts 0.25 s, and at pitch 0.5 it
  // lasts 1 s.
  const std::pair<float, double> cases[] = {{1.0f, 0.5}, {2.0f, 0.25}, {0.5f, 1.0}};
  for (auto [pitch, lasts] : cases) {
    SCOPED_TRACE(pitch);
    int v = device->createVoice();
    ASSERT_GE(v, 0);
    device->setClip(v, clip);
    device->setPitch(v, pitch);
    device->play(v, 0.0f);
    EXPECT_TRUE(device->isPlaying(v));
    // Looks 0.1 s before and 0.1 s after the expected end, so small differences in mixing
    // granularity do not matter. At pitch 2 that is 0.15 s and 0.35 s.
    run(lasts - 0.1);
    EXPECT_TRUE(device->isPlaying(v));
    run(0.2);
    EXPECT_FALSE(device->isPlaying(v));
    device->destroyVoice(v);
  }
}

TEST_P(VoiceBehaviour, LoopingKeepsPlayingUntilStopped) {
  int v = device->createVoice();
  device->setClip(v, testing::makeTone(0.2f));
  device->setLoop(v, true);
  device->play(v, 0.0f);
  // Five times the clip's length, so a voice that ignored the loop flag would have ended long
  // before.
  run(1.0);
  EXPECT_TRUE(device->isPlaying(v));
  device->stop(v);
  EXPECT_FALSE(device->isPlaying(v));
}

TEST_P(VoiceBehaviour, PauseHoldsThePositionAndResumeGoesOn) {
  int v = device->createVoice();
  device->setClip(v, testing::makeTone(0.5f));
  device->play(v, 0.0f);
  run(0.3);
  device->pause(v);
  EXPECT_FALSE(device->isPlaying(v));
  run(1.0);  // paused time does not count
  device->resume(v);
  EXPECT_TRUE(device->isPlaying(v));
  // 0.3 s before the pause plus 0.1 s now is 0.4 s of a 0.5 s clip; the next 0.2 s passes the end.
  // Had the pause counted or the position been reset, one of the two checks would fail.
  run(0.1);
  EXPECT_TRUE(device->isPlaying(v));
  run(0.2);
  EXPECT_FALSE(device->isPlaying(v));
  device->resume(v);  // resume only continues a paused voice
  EXPECT_FALSE(device->isPlaying(v));
}

TEST_P(VoiceBehaviour, PlayStartsAtTheOffset) {
  auto clip = testing::makeTone(1.0f);
  int oneShot = device->createVoice();
  device->setClip(oneShot, clip);
  // Starting at 0.8 s leaves 0.2 s of the 1 s clip: still playing after 0.1 s, over after 0.3 s.
  device->play(oneShot, 0.8f);
  run(0.1);
  EXPECT_TRUE(device->isPlaying(oneShot));
  run(0.2);
  EXPECT_FALSE(device->isPlaying(oneShot));

  device->play(oneShot, 1.5f);  // past the end of a one-shot: nothing to play
  EXPECT_FALSE(device->isPlaying(oneShot));

  int looping = device->createVoice();
  device->setClip(looping, clip);
  device->setLoop(looping, true);
  // 2.5 s into a looping 1 s clip lands at 0.5 s.
  device->play(looping, 2.5f);  // wraps
  EXPECT_TRUE(device->isPlaying(looping));
}

TEST_P(VoiceBehaviour, StaleAndUnknownIdsAreIgnored) {
  int v = device->createVoice();
  device->setClip(v, testing::makeTone(1.0f));
  device->destroyVoice(v);
  int w = device->createVoice();
  EXPECT_NE(w, v);  // the slot comes back with a new generation
  // The destroyed id is tried while w is live, so calls made with v must not reach the newer
  // voice. The others were never handed out by this test.
  for (int id : {v, -1, 0, 12345}) {
    device->setClip(id, testing::makeTone(1.0f));
    device->play(id, 0.0f);
    EXPECT_FALSE(device->isPlaying(id)) << id;
    device->destroyVoice(id);
  }
  // Shows that w still works after the loop, above all after the second destroyVoice on v.
  device->setClip(w, testing::makeTone(1.0f));
  device->play(w, 0.0f);
  EXPECT_TRUE(device->isPlaying(w));
}

TEST_P(VoiceBehaviour, ChangingOrClearingTheClipStopsTheVoice) {
  int v = device->createVoice();
  device->play(v, 0.0f);  // no clip yet
  EXPECT_FALSE(device->isPlaying(v));
  device->setClip(v, testing::makeTone(1.0f));
  device->play(v, 0.0f);
  // Another clip stops the voice at once, and it does not start by itself: play has to be called
  // again.
  device->setClip(v, testing::makeTone(1.0f, 880.0f));
  EXPECT_FALSE(device->isPlaying(v));
  device->play(v, 0.0f);
  EXPECT_TRUE(device->isPlaying(v));
  device->setClip(v, nullptr);
  EXPECT_FALSE(device->isPlaying(v));
  device->play(v, 0.0f);
  EXPECT_FALSE(device->isPlaying(v));
}

// Every VoiceBehaviour test runs once per device. The last argument makes the kind's name the
// test's suffix, so names must be unique and made of characters that googletest accepts.
INSTANTIATE_TEST_SUITE_P(
    Devices, VoiceBehaviour,
    ::testing::Values(DeviceKind{"Null", [](const std::filesystem::path&) -> std::unique_ptr<AudioDevice> {
                                   return std::make_unique<NullAudioDevice>();
                                 }},
                      DeviceKind{"Loopback", [](const std::filesystem::path& p) -> std::unique_ptr<AudioDevice> {
                                   return OpenALAudioDevice::openLoopback(p, nullptr);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
