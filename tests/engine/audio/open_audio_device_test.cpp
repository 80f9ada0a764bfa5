/*
 * Checks which device openAudioDevice returns for given options and what it writes to the log.
 * Tests pass a fresh Logged, so the captured lines belong to that one call. Options that work must
 * leave the log empty; an output that cannot be opened costs one warning, while a capture that
 * cannot be written throws.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_device.h"
#include "engine/log/log.h"
#include "tests/engine/audio/audio_test_support.h"

namespace engine {
namespace {

// The constructor body runs once both members exist, so the log can take the address of a sink
// declared after it.
struct Logged {
  Logged() { log.addSink(&sink); }
  Log log;
  CaptureSink sink;
};

TEST(OpenAudioDevice, PicksTheDeviceFromTheOptions) {
  testing::TempFile file(".wav");
  struct Case {
    const char* label;
    AudioDeviceOptions options;
    std::string_view device;
  };
  // A capture file outranks headless: with both set, the loopback device is expected.
  const Case cases[] = {
      {"headless", {.headless = true}, "Null"},
      {"capture", {.captureFile = file.path()}, "OpenAL loopback"},
      {"headless capture", {.headless = true, .captureFile = file.path()}, "OpenAL loopback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Logged l;
    auto device = openAudioDevice(c.options, l.log);
    EXPECT_EQ(device->name(), c.device);
    EXPECT_TRUE(l.sink.lines.empty());
  }
}

TEST(OpenAudioDevice, OpensTheDefaultOutput) {
  // Tests run with OpenAL's null backend (CTest sets it), which always opens.
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  // The pointer test comes first because getenv returns null for an unset variable, which
  // string_view must not be given.
  ASSERT_TRUE(drivers && std::string_view(drivers) == "null") << "run the audio tests with ALSOFT_DRIVERS=null";
  Logged l;
  auto device = openAudioDevice({}, l.log);
  EXPECT_EQ(device->name(), "OpenAL");
  EXPECT_TRUE(l.sink.lines.empty());
  int v = device->createVoice();
  device->setClip(v, testing::makeTone(5.0f));
  device->play(v, 0.0f);
  EXPECT_TRUE(device->isPlaying(v));
  device->stop(v);
  EXPECT_FALSE(device->isPlaying(v));
}

TEST(OpenAudioDevice, FallsBackToSilenceWithOneWarning) {
  Logged l;
  auto device = openAudioDevice({.outputDevice = "Knockabout Test No Such Device"}, l.log);
  EXPECT_EQ(device->name(), "Null");
  ASSERT_EQ(l.sink.lines.size(), 1u);
  EXPECT_EQ(l.sink.lines[0].level, LogLevel::Warning);
  EXPECT_EQ(l.sink.lines[0].text,
            "Audio: cannot open the audio output 'Knockabout Test No Such Device'; playing without sound");
}

TEST(OpenAudioDevice, ACaptureThatCannotBeWrittenIsAnError) {
  Logged l;
  auto bad = std::filesystem::temp_directory_path() / "ka_no_such_folder" / "capture.wav";
  // The parent folder is not created here, so the file cannot be opened.
  EXPECT_THROW(openAudioDevice({.captureFile = bad}, l.log), std::runtime_error);
}

}  // namespace
}  // namespace engine
