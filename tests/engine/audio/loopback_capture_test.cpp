// The loopback device mixes exactly the frame's share of sound into the capture file.
#include <AL/alc.h>
#include <gtest/gtest.h>

#include "engine/audio/openal_audio_device.h"
#include "engine/log/log.h"
#include "tests/engine/audio/audio_test_support.h"

namespace engine {
namespace {

constexpr std::size_t kRate = OpenALAudioDevice::kLoopbackRate;

TEST(LoopbackCapture, TheLoopbackExtensionIsThere) {
  // Without it every capture test below would have nothing to check; say so plainly.
  ASSERT_TRUE(alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
      << "OpenAL Soft lacks ALC_SOFT_loopback: captures and deterministic headless sound cannot work";
}

TEST(LoopbackCapture, FiveSecondsOfFramesGiveExactlyFiveSecondsOfSound) {
  testing::TempFile file(".wav");
  {
    // The device lives only in this scope, so it is closed before the capture is loaded.
    auto device = OpenALAudioDevice::openLoopback(file.path(), nullptr);
    ASSERT_TRUE(device->isLoopback());
    int v = device->createVoice();
    device->setClip(v, testing::makeTone(1.0f));
    device->setLoop(v, true);
    device->play(v, 0.0f);
    // Each frame is worth 44100 / 60 = 735 samples a side, and 300 of them make 220500.
    for (int i = 0; i < 300; ++i) device->advance(1.0 / 60);
    EXPECT_EQ(device->framesRendered(), 5 * kRate);
  }
  auto capture = loadAudioClip(file.path());
  EXPECT_EQ(capture->channels(), 2);
  EXPECT_EQ(capture->sampleRate(), 44100);
  EXPECT_EQ(capture->frameCount(), 5 * kRate);
  // A centred mono tone of amplitude 0.5 (RMS 0.354) reaches both sides, panned down by about 3 dB.
  for (int ch : {0, 1}) {
    // A drop of 3 dB takes 0.354 to about 0.25. The bounds leave room around that but still catch
    // a silent side or one louder than the source.
    EXPECT_GT(testing::rms(*capture, ch), 0.2) << ch;
    EXPECT_LT(testing::rms(*capture, ch), 0.36) << ch;
    // And it is the tone: 441 Hz.
    EXPECT_NEAR(testing::upwardCrossings(*capture, ch, 0, capture->frameCount()) / 5.0, 441.0, 2.0);
  }
}

TEST(LoopbackCapture, SilenceIsExactlyZero) {
  const std::pair<const char*, bool> cases[] = {{"no voice playing", false}, {"a voice at gain 0", true}};
  for (auto [label, withVoice] : cases) {
    SCOPED_TRACE(label);
    testing::TempFile file(".wav");
    {
      auto device = OpenALAudioDevice::openLoopback(file.path(), nullptr);
      if (withVoice) {
        int v = device->createVoice();
        device->setClip(v, testing::makeTone(1.0f));
        device->setGain(v, 0.0f);
        device->setLoop(v, true);
        device->play(v, 0.0f);
        // The voice must really be running, or the silence below would only repeat the first case.
        EXPECT_TRUE(device->isPlaying(v));
      }
      for (int i = 0; i < 60; ++i) device->advance(1.0 / 60);
    }
    auto capture = loadAudioClip(file.path());
    ASSERT_EQ(capture->frameCount(), kRate);
    // Searches for the first non-zero sample instead of just testing for one, so a failure can
    // report where the silence breaks.
    auto loud = std::find_if(capture->samples().begin(), capture->samples().end(), [](std::int16_t s) { return s != 0; });
    EXPECT_EQ(loud, capture->samples().end()) << "non-zero sample at " << (loud - capture->samples().begin());
  }
}

TEST(LoopbackCapture, FractionsOfAFrameCarryOver) {
  struct Case {
    double frameTime;
    int frames;
    std::uint64_t expected;
  };
  // At 1/144 s a frame is worth 306.25 samples. Dropping the quarter each time would give 720 *
  // 306 = 220320 and not 220500. In the last row 1000 * 0.0441 = 44.1, so 44 are rendered and the
  // rest waits for later frames.
  const Case cases[] = {
      {1.0 / 60, 300, 220500}, {1.0 / 144, 720, 220500}, {1.0 / 30, 45, 66150},
      {0.013, 100, 57330},  // 573.3 samples a frame
      {1e-6, 1000, 44},     // far less than a sample a frame still adds up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameTime);
    testing::TempFile file(".wav");
    // Declared after the file, so it is destroyed first and the file is removed only once the
    // device has let go of it.
    auto device = OpenALAudioDevice::openLoopback(file.path(), nullptr);
    for (int i = 0; i < c.frames; ++i) device->advance(c.frameTime);
    EXPECT_EQ(device->framesRendered(), c.expected);
    // Zero, negative and NaN times must render nothing. A NaN that got into the carried fraction
    // would spoil every later sum.
    device->advance(0.0);
    device->advance(-1.0);
    device->advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(device->framesRendered(), c.expected);
  }
}

TEST(LoopbackCapture, TheFileIsValidWhileStillBeingWritten) {
  testing::TempFile file(".wav");
  auto device = OpenALAudioDevice::openLoopback(file.path(), nullptr);
  int v = device->createVoice();
  device->setClip(v, testing::makeTone(1.0f));
  device->setLoop(v, true);
  device->play(v, 0.0f);
  // The device stays open while the file is read below, so the file's header has to match the data
  // before any closing step.
  for (int i = 0; i < 120; ++i) device->advance(1.0 / 60);
  // As if the process had ended here: what was mixed so far is a complete WAV.
  auto partial = loadAudioClip(file.path());
  EXPECT_EQ(partial->frameCount(), 2 * kRate);
  EXPECT_GT(testing::rms(*partial, 0), 0.2);
}

TEST(LoopbackCapture, GainAndPitchShapeTheSound) {
  // Amplitude 0.25, so gain 2 (above OpenAL's default cap of 1) stays clear of clipping.
  struct Case {
    float gain, pitch;
    double level, hertz;
  };
  // Levels are relative to the first row, which therefore has to keep gain 1 and pitch 1. Doubling
  // the pitch doubles the frequency to 882 Hz and leaves the level alone.
  const Case cases[] = {{1.0f, 1.0f, 1.0, 441}, {0.5f, 1.0f, 0.5, 441}, {2.0f, 1.0f, 2.0, 441}, {1.0f, 2.0f, 1.0, 882}};
  double reference = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.gain) + " " + ::testing::PrintToString(c.pitch));
    testing::TempFile file(".wav");
    {
      auto device = OpenALAudioDevice::openLoopback(file.path(), nullptr);
      int v = device->createVoice();
      device->setClip(v, testing::makeTone(1.0f, 441.0f, 0.25f));
      device->setLoop(v, true);
      device->setGain(v, c.gain);
      device->setPitch(v, c.pitch);
      device->play(v, 0.0f);
      for (int i = 0; i < 60; ++i) device->advance(1.0 / 60);
    }
    auto capture = loadAudioClip(file.path());
    double level = testing::rms(*capture, 0);
    // The first case sets the reference, which cancels the loss from panning out of the later
    // comparisons.
    if (reference == 0.0) reference = level;
    // Within 2 percent of the expected ratio: gain 2 may give 1.96 to 2.04.
    EXPECT_NEAR(level / reference, c.level, 0.02 * c.level);
    // The capture lasts one second, so the number of crossings is the frequency in hertz.
    EXPECT_NEAR(testing::upwardCrossings(*capture, 0, 0, capture->frameCount()), c.hertz, 3.0);
  }
}

TEST(LoopbackCapture, PauseIsSilentInTheCapture) {
  testing::TempFile file(".wav");
  {
    auto device = OpenALAudioDevice::openLoopback(file.path(), nullptr);
    int v = device->createVoice();
    // Two seconds without a loop, of which at most one is played, so the silent parts cannot come
    // from the clip running out.
    device->setClip(v, testing::makeTone(2.0f));
    device->play(v, 0.0f);
    for (int i = 0; i < 30; ++i) device->advance(1.0 / 60);
    device->pause(v);
    for (int i = 0; i < 30; ++i) device->advance(1.0 / 60);
    device->resume(v);
    for (int i = 0; i < 30; ++i) device->advance(1.0 / 60);
    device->destroyVoice(v);  // a destroyed voice falls silent at once
    for (int i = 0; i < 30; ++i) device->advance(1.0 / 60);
  }
  auto capture = loadAudioClip(file.path());
  ASSERT_EQ(capture->frameCount(), 2 * kRate);
  // Each group of 30 frames fills a half second, q = 22050 samples: playing, paused, resumed,
  // destroyed. The margin of 882 samples is 20 ms.
  const std::size_t q = kRate / 2, margin = kRate / 50;  // skip the short fades at each change
  EXPECT_GT(testing::rms(*capture, 0, margin, q - margin), 0.2);
  EXPECT_LT(testing::rms(*capture, 0, q + margin, 2 * q - margin), 1e-4);
  EXPECT_GT(testing::rms(*capture, 0, 2 * q + margin, 3 * q - margin), 0.2);
  // The last stretch needs no margin at its end, since nothing changes there.
  EXPECT_LT(testing::rms(*capture, 0, 3 * q + margin, 4 * q), 1e-4);
}

TEST(LoopbackCapture, AnUnwritableCaptureIsRefusedByName) {
  auto path = std::filesystem::temp_directory_path() / "ka_no_such_folder" / "capture.wav";
  try {
    OpenALAudioDevice::openLoopback(path, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The error has to contain the whole path, not just say that opening failed.
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace engine
