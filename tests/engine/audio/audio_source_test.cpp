// Audio sources on scene objects: their playing state follows scaled game time exactly, their
// gain is the mixer group's times their volume, and they load from scene files.
#include <gtest/gtest.h>

#include <map>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/audio/audio_test_support.h"

#ifndef KA_CONTENT_DIR
#error "KA_CONTENT_DIR must name the content folder"
#endif

namespace engine {
namespace {

// Remembers what each voice was last told.
class RecordingDevice final : public AudioDevice {
 public:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    float gain = 1, pitch = 1;
    bool loop = false, playing = false, paused = false;
    float playedFrom = -1;
  };
  int createVoice() override {
    voices[next] = {};
    return next++;
  }
  void destroyVoice(int v) override { voices.erase(v); }
  void setClip(int v, std::shared_ptr<const AudioClip> c) override {
    at(v).clip = std::move(c);
    at(v).playing = at(v).paused = false;
  }
  void setGain(int v, float g) override { at(v).gain = g; }
  void setPitch(int v, float p) override { at(v).pitch = p; }
  void setLoop(int v, bool l) override { at(v).loop = l; }
  void play(int v, float offset) override {
    at(v).playing = true;
    at(v).paused = false;
    at(v).playedFrom = offset;
  }
  void pause(int v) override { at(v).paused = at(v).playing; }
  void resume(int v) override { at(v).paused = false; }
  void stop(int v) override { at(v).playing = at(v).paused = false; }
  bool isPlaying(int v) const override { return voices.count(v) && voices.at(v).playing && !voices.at(v).paused; }
  void advance(double seconds) override { advanced += seconds; }
  void pauseOutput() override { outputPaused = true; }
  void resumeOutput() override { outputPaused = false; }
  std::string_view name() const override { return "Recording"; }

  Voice& at(int v) { return voices.at(v); }
  std::map<int, Voice> voices;
  int next = 0;
  double advanced = 0;
  bool outputPaused = false;
};

// A clip of exactly `seconds` (frames at 1000 Hz), so frame sums land on its end.
std::shared_ptr<AudioClip> clipOf(double seconds, std::string name = "clip") {
  // Rounding guards against a product just below a whole number: 0.5 s gives 500 samples.
  auto frames = static_cast<std::size_t>(std::lround(seconds * 1000));
  return std::make_shared<AudioClip>(std::move(name), 1, 1000, std::vector<std::int16_t>(frames, 1000));
}

constexpr double kDt = 1.0 / 64;  // exact in binary: sums of frames are exact

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    installAudio(e);
    auto d = std::make_unique<RecordingDevice>();
    // The plain pointer has to be taken before the move, since the audio system owns the device
    // afterwards. It is only borrowed here for looking at the voices.
    device = d.get();
    e.system<AudioSystem>()->setDevice(std::move(d));
  }
  AudioSource& makeSource(std::shared_ptr<AudioClip> clip) {
    SceneObject& o = e.createObject("Speaker");
    AudioSource& s = o.addComponent<AudioSource>();
    s.setClip(std::move(clip));
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(kDt);
  }
  Engine e{EngineConfig{.contentRoot = KA_CONTENT_DIR}};
  RecordingDevice* device = nullptr;
};

TEST_F(AudioSourceTest, AOneShotEndsWhenItsPositionReachesTheClipLength) {
  struct Case {
    float pitch;
    float timeScale;
    int framesToEnd;  // a clip of 0.5 s at 1/64 s a frame
    bool loop;
  };
  // Each frame moves the position by kDt * timeScale * pitch. At pitch 2 that is 1/32 s, so 0.5 s
  // takes 16 frames; at half time scale it is 1/128 s, so 64. The -1 marks the case that has no
  // end.
  const Case cases[] = {
      {1.0f, 1.0f, 32, false}, {2.0f, 1.0f, 16, false}, {0.5f, 1.0f, 64, false},
      {1.0f, 0.5f, 64, false},  // half speed game time: twice the frames
      {1.0f, 1.0f, -1, true},   // a loop never ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " scale " << c.timeScale << " loop " << c.loop);
    e.time().timeScale = c.timeScale;
    AudioSource& s = makeSource(clipOf(0.5));
    s.setPitch(c.pitch);
    s.setLoop(c.loop);
    s.play();
    if (c.framesToEnd < 0) {
      frames(100);
      EXPECT_TRUE(s.isPlaying());
      // 100 frames of 1/64 s: 1.5625 s, so 0.0625 s into the third time round.
      EXPECT_NEAR(s.time(), 0.0625, 1e-9);
    } else {
      // Stops one frame short to pin the end down exactly. At pitch 2, 15 frames reach 0.46875 s
      // and still play, and the 16th lands on 0.5 s, which already counts as the end and sets the
      // position back to 0.
      frames(c.framesToEnd - 1);
      EXPECT_TRUE(s.isPlaying());
      EXPECT_NEAR(s.time(), (c.framesToEnd - 1) * kDt * c.timeScale * c.pitch, 1e-9);
      frames(1);
      EXPECT_FALSE(s.isPlaying());
      EXPECT_EQ(s.state(), AudioSource::State::Stopped);
      EXPECT_EQ(s.time(), 0.0);
    }
    // The object goes before the next case, so each case runs with its own source only.
    e.destroy(&s.object());
    frames(1);
  }
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndResumeGoesOnFromIt) {
  AudioSource& s = makeSource(clipOf(1.0));
  s.unPause();  // nothing to resume
  EXPECT_EQ(s.state(), AudioSource::State::Stopped);
  s.play();
  frames(8);
  s.pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.state(), AudioSource::State::Paused);
  frames(20);
  // The 20 frames spent paused add nothing: the position stays at 8/64 = 0.125 s.
  EXPECT_DOUBLE_EQ(s.time(), 8 * kDt);
  s.unPause();
  frames(8);
  EXPECT_DOUBLE_EQ(s.time(), 16 * kDt);
  s.stop();
  EXPECT_EQ(s.time(), 0.0);
  s.pause();  // only a playing sound pauses
  EXPECT_EQ(s.state(), AudioSource::State::Stopped);
}

TEST_F(AudioSourceTest, InTheBackgroundTheOutputIsSilentAndEverySoundWaitsWhereItWas) {
  AudioSource& s = makeSource(clipOf(1.0));
  s.play();
  frames(8);
  e.enterBackground();
  EXPECT_TRUE(device->outputPaused);
  EXPECT_THROW(e.frame(kDt), std::logic_error) << "no frame runs in the background";
  e.enterForeground();
  EXPECT_FALSE(device->outputPaused);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_DOUBLE_EQ(s.time(), 8 * kDt);
  frames(8);
  EXPECT_DOUBLE_EQ(s.time(), 16 * kDt);
}

TEST_F(AudioSourceTest, TheDeviceHearsTheStateTheGroupGainAndEveryFrame) {
  // The mixer and its group are loaded separately by name, yet a parameter set through the first
  // must change the gain of a source routed to the second, so both have to share one mixer.
  auto mixer = AssetTraits<AudioMixerAsset>::load(e, "MainMixer");
  auto sfx = AssetTraits<AudioMixerGroup>::load(e, "MainMixer/SFX");
  AudioSource& s = makeSource(clipOf(1.0));
  s.setOutputGroup(sfx);
  s.setVolume(0.5f);
  // The only source made so far owns the first voice. A reference into a std::map stays valid
  // until that entry is erased, so it can be read again after each step.
  auto& voice = device->at(device->voices.begin()->first);
  // No frame has run yet: a volume change reaches the voice at once.
  EXPECT_FLOAT_EQ(voice.gain, 0.5f);
  s.play();
  EXPECT_TRUE(voice.playing);
  EXPECT_EQ(voice.playedFrom, 0.0f);

  // Master and SFX at -6.02 dB each: a quarter of the volume... of a half.
  mixer->mixer().setFloat("SFXVolume", -6.0206f);
  mixer->mixer().setFloat("MasterVolume", -6.0206f);
  // Mixer changes are looked at after a frame, unlike the volume above, which was checked without
  // one.
  frames(1);
  EXPECT_NEAR(voice.gain, 0.5f * 0.25f, 1e-4);
  // 0.5 volume * 0.5 SFX * 0.5 Master = 0.125, the same figure the voice was given.
  EXPECT_NEAR(s.effectiveGain(), 0.125f, 1e-4);
  mixer->mixer().setFloat("BGMVolume", -80.0f);  // another group: no change
  frames(1);
  EXPECT_NEAR(voice.gain, 0.125f, 1e-4);

  s.setVolume(3.0f);  // a source's volume tops out at 1
  EXPECT_EQ(s.volume(), 1.0f);
  s.pause();
  EXPECT_TRUE(voice.paused);
  s.unPause();
  EXPECT_FALSE(voice.paused);
  // Two single frames ran in this test, and the device was advanced by exactly their time, 1/32 s.
  EXPECT_DOUBLE_EQ(device->advanced, 2 * kDt);
}

TEST_F(AudioSourceTest, ANewDeviceTakesOverWhatPlaysWhereItIs) {
  AudioSource& playing = makeSource(clipOf(1.0));
  AudioSource& paused = makeSource(clipOf(1.0));
  playing.setLoop(true);
  playing.play();
  paused.play();
  frames(16);
  // Paused after the same 16 frames, so both sources stand at one position and differ only in
  // state and looping when the device changes.
  paused.pause();
  auto d = std::make_unique<RecordingDevice>();
  RecordingDevice* second = d.get();
  // From here on the test looks only at second; the fixture's device pointer still refers to the
  // earlier device.
  e.system<AudioSystem>()->setDevice(std::move(d));
  ASSERT_EQ(second->voices.size(), 2u);
  // Voices are made in the order the sources came.
  const RecordingDevice::Voice& a = second->voices.begin()->second;
  const RecordingDevice::Voice& b = std::next(second->voices.begin())->second;
  EXPECT_TRUE(a.playing && !a.paused && a.loop);
  // The paused source must be started on the new device and then paused. A pause alone would leave
  // playing false in the recording, and a later resume would have nothing to go on from.
  EXPECT_TRUE(b.playing && b.paused && !b.loop);
  for (const auto* v : {&a, &b}) {
    // 16 frames of 1/64 s are 0.25 s, so neither voice starts over from 0.
    EXPECT_FLOAT_EQ(v->playedFrom, 0.25f);
    EXPECT_TRUE(v->clip != nullptr);
  }
}

TEST_F(AudioSourceTest, DestroyingTheObjectGivesBackTheVoiceAndDeactivatingStops) {
  AudioSource& s = makeSource(clipOf(1.0));
  s.play();
  s.object().setActive(false);
  EXPECT_EQ(s.state(), AudioSource::State::Stopped);
  // Deactivating stops the sound but keeps the voice; only destroying the object gives it back,
  // checked after one more frame.
  EXPECT_EQ(device->voices.size(), 1u);
  e.destroy(&s.object());
  frames(1);
  EXPECT_TRUE(device->voices.empty());
  EXPECT_TRUE(e.system<AudioSystem>()->sources().empty());
}

TEST_F(AudioSourceTest, SceneFilesSetClipGroupAndPlayOnAwake) {
  auto doc = SceneLoader::parseText(R"({"objects": [
      {"name": "Jukebox", "components": [{"type": "AudioSource", "clip": "bgm", "volume": 0.5, "loop": true,
                                          "outputGroup": "MainMixer/BGM"}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "btn", "playOnAwake": false}]}]})",
                                    "test.json");
  SceneLoader::build(e, doc, e.activeScene(), nullptr);
  AudioSource* jukebox = e.find("Jukebox")->getComponent<AudioSource>();
  AudioSource* quiet = e.find("Quiet")->getComponent<AudioSource>();
  ASSERT_TRUE(jukebox && quiet);
  EXPECT_TRUE(jukebox->isPlaying());
  EXPECT_EQ(jukebox->clip()->name(), "bgm");
  EXPECT_FLOAT_EQ(jukebox->clip()->length(), 200.0f);
  EXPECT_EQ(jukebox->outputGroup()->name(), "MainMixer/BGM");
  EXPECT_FALSE(quiet->isPlaying());
  // Clips and groups are one per name for the run.
  EXPECT_EQ(quiet->clip(), AssetTraits<AudioClip>::load(e, "btn"));
  EXPECT_EQ(jukebox->outputGroup(), AssetTraits<AudioMixerGroup>::load(e, "MainMixer/BGM"));
}

TEST_F(AudioSourceTest, BadAudioNamesAreRefusedWithTheName) {
  // In turn: no mixer part, an empty mixer name, a group in the wrong case, an empty group name
  // and an empty string.
  for (const char* group : {"SFX", "/SFX", "MainMixer/Sfx", "MainMixer/", ""}) {
    SCOPED_TRACE(group);
    EXPECT_THROW(AssetTraits<AudioMixerGroup>::load(e, group), std::invalid_argument);
  }
  try {
    AssetTraits<AudioClip>::load(e, "noSuchSound");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& err) {
    // The message has to carry the clip's name, so whoever reads the error can find the bad
    // reference.
    EXPECT_NE(std::string(err.what()).find("noSuchSound"), std::string::npos) << err.what();
  }
  EXPECT_THROW(AssetTraits<AudioClip>::load(e, "../scenes/Boot"), std::runtime_error);
  auto doc = SceneLoader::parseText(
      R"({"objects": [{"name": "X", "components": [{"type": "AudioSource", "outputGroup": "Nowhere"}]}]})", "bad.json");
  // A bad group met while building a scene must surface as SceneFileError, the loader's own error
  // type.
  EXPECT_THROW(SceneLoader::build(e, doc, e.activeScene(), nullptr), SceneFileError);
}

}  // namespace
}  // namespace engine
