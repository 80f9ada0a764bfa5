// The audio manager: its library, its pool of sources, the two switches, and the sources that
// routines still hold after they went back to the pool.
#include "tests/game/audio_fixture.h"

namespace game::testing {
namespace {

using engine::AudioSource;
using engine::LogLevel;

TEST_F(AudioTest, CreationMakesTheIdlePoolUnderTheManager) {
  AudioManager_ZAP& m = makeManager();
  EXPECT_EQ(AudioManager_ZAP::Instance(), &m);
  EXPECT_EQ(m.audioPool.size(), 10u);
  EXPECT_TRUE(m.activeSources.empty());
  EXPECT_FALSE(m.currentBGM);
  ASSERT_EQ(m.pooledSources().size(), 10u);
  EXPECT_EQ(m.object().transform().childCount(), 10u);
  for (AudioSource* s : m.pooledSources()) {
    EXPECT_EQ(&s->transform().parent()->object(), &m.object());
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_FALSE(s->isPlaying());
  }
  // The manager and its pool survive scene loads.
  EXPECT_TRUE(m.object().scene()->persistent);
}

TEST_F(AudioTest, TheEleventhOverlappingSoundGrowsThePoolByOne) {
  AudioManager_ZAP& m = makeManager();
  for (int i = 0; i < 11; ++i) m.PlaySFX("half");
  EXPECT_EQ(m.pooledSources().size(), 11u);
  EXPECT_EQ(m.activeSources.size(), 11u);
  EXPECT_TRUE(m.audioPool.empty());
  frames(32);  // 0.5 s
  EXPECT_TRUE(m.activeSources.empty());
  EXPECT_EQ(m.audioPool.size(), 11u);
  // The grown pool serves again without growing.
  for (int i = 0; i < 11; ++i) m.PlaySFX("half");
  EXPECT_EQ(m.pooledSources().size(), 11u);
}

TEST_F(AudioTest, PastTheCapTheOldestVoiceOfAClipMakesWayAndOtherClipsAreUntouched) {
  AudioManager_ZAP& m = makeManager();
  m.voicesPerClip = 3;
  auto playing = [&](const std::string& clip) {
    int n = 0;
    for (auto& s : m.activeSources) n += s && s->clip() && s->clip()->name() == clip && s->isPlaying();
    return n;
  };
  m.PlaySFX("short");
  engine::AudioSource* first = nullptr;
  for (int i = 0; i < 5; ++i) {
    m.PlaySFX("half");
    if (i == 0) first = m.activeSources.back().get();
    frames(1);
  }
  EXPECT_EQ(playing("half"), 3);
  EXPECT_EQ(playing("short"), 1);
  EXPECT_TRUE(m.isIdle(*first));                     // the oldest went back to the pool
  EXPECT_TRUE(m.activeSources.back()->isPlaying());  // the newest plays on
  EXPECT_EQ(m.pooledSources().size(), 10u);
}

TEST_F(AudioTest, AOneShotSourceIsReservedForTheClipsNominalLengthWhateverThePitch) {
  AudioManager_ZAP& m = makeManager();
  // "short" lasts 0.25 s: 16 frames.
  const std::pair<float, bool> cases[] = {{1.0f, true}, {2.0f, false}, {0.5f, true}};
  for (auto [pitch, stillSoundingAtTheEnd] : cases) {
    SCOPED_TRACE(pitch);
    m.PlaySFX("short", 1, pitch);
    AudioSource* s = lastActive();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->pitch(), pitch);
    frames(15);
    EXPECT_FALSE(m.isIdle(*s));
    EXPECT_EQ(s->isPlaying(), stillSoundingAtTheEnd);  // at pitch 2 it fell silent after 8 frames
    frames(1);
    EXPECT_TRUE(m.isIdle(*s));
    EXPECT_FALSE(s->isPlaying());  // ended at pitch 1, cut off below it
    EXPECT_EQ(s->clip(), nullptr);
  }
}

TEST_F(AudioTest, TheFirstLibraryItemOfANameWinsAndVolumesMultiply) {
  auto first = item("hitRole", 0.3, 0.5f, "punchA");
  auto second = item("hitRole", 0.3, 1.0f, "punchB");
  AudioManager_ZAP& m = makeManager({first, second, item("click", 0.1, 0.4f)});
  EXPECT_EQ(m.audioClips.size(), 2u);
  EXPECT_EQ(m.audioClips.at("hitRole"), first.audioClip);

  m.PlaySFX("hitRole", 0.5f, 1.5f);
  AudioSource* s = lastActive();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clip()->name(), "punchA");
  EXPECT_FLOAT_EQ(s->volume(), 0.25f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
  EXPECT_FALSE(s->loop());
  EXPECT_EQ(s->outputGroup(), m.sfxGroup);
  EXPECT_TRUE(s->isPlaying());

  m.PlayUI("click", 2);  // 0.4 × 2; the source tops out at 1
  s = lastActive();
  EXPECT_EQ(s->outputGroup(), m.uiGroup);
  EXPECT_FLOAT_EQ(s->volume(), 0.8f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.0f);
  m.PlayUI("click", 5);
  EXPECT_FLOAT_EQ(lastActive()->volume(), 1.0f);
}

TEST_F(AudioTest, ANameTheLibraryLacksWarnsAndTakesNoSource) {
  AudioManager_ZAP& m = makeManager({item("btn", 0.06)});
  h.log.clear();
  m.PlaySFX("BTN");  // names match exactly, case included
  m.PlayUI("nope");
  m.PlayBGM("noMusic");
  EXPECT_EQ(h.log.count(LogLevel::Warning, "Audio clip not found: BTN"), 1);
  EXPECT_EQ(h.log.count(LogLevel::Warning, "Audio clip not found: nope"), 1);
  EXPECT_EQ(h.log.count(LogLevel::Warning, "Audio clip not found: noMusic"), 1);
  EXPECT_EQ(h.log.lines.size(), 3u);
  EXPECT_TRUE(m.activeSources.empty());
  EXPECT_EQ(m.audioPool.size(), 10u);
  EXPECT_FALSE(m.currentBGM);
}

TEST_F(AudioTest, TheSoundSwitchIsReadOnEveryEffectAndLeavesMusicAlone) {
  AudioManager_ZAP& m = makeManager();
  setSwitches(false, true);
  h.log.clear();
  m.PlaySFX("short");
  m.PlayUI("short");
  m.PlaySFX("BTN");  // not even the warning
  EXPECT_TRUE(h.log.lines.empty());
  EXPECT_TRUE(m.activeSources.empty());
  m.PlayBGM("bgm");
  ASSERT_TRUE(m.currentBGM);
  EXPECT_TRUE(m.currentBGM->isPlaying());

  // No cached copy: the next call sees the store's new value.
  h.e().prefs().setInt(LocaDataKey_ZAP::SoundSwitch, 1);
  m.PlaySFX("short");
  EXPECT_EQ(m.activeSources.size(), 2u);
}

TEST_F(AudioTest, TheMusicSwitchStartsMusicPausedAndResumeGoesOnFromThere) {
  AudioManager_ZAP& m = makeManager();
  setSwitches(true, true);
  m.PlayBGM("bgm");
  ASSERT_TRUE(m.currentBGM);
  AudioSource* music = m.currentBGM.get();
  // At once, at the item's volume, looping, on the music group: no fade.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop());
  EXPECT_FLOAT_EQ(music->volume(), 0.8f);
  EXPECT_EQ(music->outputGroup(), m.bgmGroup);
  frames(10);

  // The settings panel switching music off and on again.
  m.PauseBGM();
  frames(20);
  EXPECT_EQ(music->state(), AudioSource::State::Paused);
  EXPECT_DOUBLE_EQ(music->time(), 10 * kDt);
  m.ResumeBGM();
  frames(6);
  EXPECT_DOUBLE_EQ(music->time(), 16 * kDt);

  m.StopBGM(0);
  setSwitches(true, false);
  m.PlayBGM("levelBgm");
  ASSERT_TRUE(m.currentBGM);
  EXPECT_EQ(m.currentBGM->state(), AudioSource::State::Paused);
  EXPECT_EQ(m.currentBGM->clip()->name(), "levelBgm");
  frames(30);
  m.ResumeBGM();
  EXPECT_TRUE(m.currentBGM->isPlaying());
  EXPECT_EQ(m.currentBGM->time(), 0.0);
}

TEST_F(AudioTest, WithTheMusicSwitchOffEachPageAsksForMusicWithoutHoldingAnotherSource) {
  AudioManager_ZAP& m = makeManager();
  setSwitches(true, false);
  for (const char* music : {"bgm", "levelBgm", "resultBgm", "bgm", "levelBgm"}) {
    m.PlayBGM(music, 0.5f);
    frames(5);
  }
  EXPECT_EQ(m.activeSources.size(), 1u);
  EXPECT_EQ(m.pooledSources().size(), 10u);
  EXPECT_EQ(m.currentBGM->clip()->name(), "levelBgm");
  EXPECT_EQ(m.currentBGM->state(), AudioSource::State::Paused);
}

TEST_F(AudioTest, AMissingMusicLeavesNoCurrentMusicOnASoundEffectsSource) {
  AudioManager_ZAP& m = makeManager();
  m.PlaySFX("half");
  AudioSource* effect = lastActive();
  m.PlayBGM("noSuchMusic");
  EXPECT_FALSE(m.currentBGM);
  // Music operations now reach nothing: the effect plays on and is returned on time.
  m.PauseBGM();
  m.StopBGM(0);
  m.StopAllSFX();
  EXPECT_TRUE(m.isIdle(*effect));  // StopAllSFX took it, as a sound effect

  m.PlaySFX("half");
  effect = lastActive();
  m.PlayBGM("noSuchMusic");
  m.FadeOutAll(0.25f);
  m.PauseBGM();
  EXPECT_TRUE(effect->isPlaying());
  frames(32);
  EXPECT_TRUE(m.isIdle(*effect));
  EXPECT_FALSE(m.currentBGM);

  // The next music starts directly.
  m.PlayBGM("bgm");
  ASSERT_TRUE(m.currentBGM);
  EXPECT_FLOAT_EQ(m.currentBGM->volume(), 0.8f);
}

TEST_F(AudioTest, AReturnPendingWhenStopAllSFXRanNeitherReturnsAgainNorCutsTheNextSound) {
  // One source only, so the next sound reuses the very source whose return is pending.
  AudioManager_ZAP& m = makeManager(standardLibrary(), 1);
  m.PlaySFX("short");  // its return is due 16 frames on
  AudioSource* s = lastActive();
  frames(4);
  m.StopAllSFX();
  EXPECT_TRUE(m.isIdle(*s));
  m.PlaySFX("long");
  ASSERT_EQ(lastActive(), s);
  frames(20);  // past the first sound's return
  EXPECT_FALSE(m.isIdle(*s));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->clip()->name(), "long");
  EXPECT_EQ(m.pooledSources().size(), 1u);
  frames(44);  // one second after it started
  EXPECT_TRUE(m.isIdle(*s));
  EXPECT_EQ(m.audioPool.size(), 1u);
}

TEST_F(AudioTest, AFadeOutThatOutlivesItsSourceLeavesTheNextSoundAlone) {
  AudioManager_ZAP& m = makeManager(standardLibrary(), 1);
  m.PlaySFX("long");
  AudioSource* s = lastActive();
  m.FadeOutAll(0.5f);
  frames(8);
  EXPECT_LT(s->volume(), 1.0f);
  m.StopAllSFX();
  m.PlaySFX("long");
  ASSERT_EQ(lastActive(), s);
  EXPECT_FLOAT_EQ(s->volume(), 1.0f);
  frames(40);  // past the end of the fade
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->volume(), 1.0f);
}

TEST_F(AudioTest, ASecondManagerDestroysItselfAndTheFirstPlaysOn) {
  AudioManager_ZAP& first = makeManager();
  first.PlayBGM("bgm");
  engine::SceneObject* secondObject = &makeManager(standardLibrary(), 10, "AudioManager2").object();
  EXPECT_EQ(AudioManager_ZAP::Instance(), &first);
  frames(1);
  EXPECT_EQ(h.e().find("AudioManager2"), nullptr);
  (void)secondObject;
  EXPECT_EQ(AudioManager_ZAP::Instance(), &first);
  EXPECT_TRUE(first.currentBGM->isPlaying());
  EXPECT_EQ(first.pooledSources().size(), 10u);
}

TEST_F(AudioTest, ThePrefabHoldsEveryNameTheGamePlays) {
  checkEveryFrame = false;
  h.e().loadPrefab(h.e().content().resolve("prefabs/audio_manager.json"));
  AudioManager_ZAP* m = AudioManager_ZAP::Instance();
  ASSERT_NE(m, nullptr);
  for (const char* name : {AudioName::BGM, AudioName::BTN, AudioName::FLY, AudioName::HIT_ROLE, AudioName::HIT_Ground,
                           AudioName::LEVEL_BGM, AudioName::RESULT_BGM, AudioName::HIT_BTN_TRIGGER, AudioName::ROLE_EN,
                           AudioName::BOX_BREAK}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m->audioClips.count(name));
    ASSERT_NE(m->audioClips.at(name), nullptr);
    EXPECT_GT(m->audioClips.at(name)->length(), 0.0f);
  }
  ASSERT_TRUE(m->audioMixer && m->masterGroup && m->bgmGroup && m->sfxGroup && m->uiGroup);
  EXPECT_EQ(m->masterGroup->group, engine::AudioGroup::Master);
  EXPECT_EQ(m->bgmGroup->group, engine::AudioGroup::BGM);
  EXPECT_EQ(m->sfxGroup->group, engine::AudioGroup::SFX);
  EXPECT_EQ(m->uiGroup->group, engine::AudioGroup::UI);
  EXPECT_EQ(m->sfxGroup->mixer, m->audioMixer);
  EXPECT_EQ(m->initialPoolSize, 10);
}

}  // namespace
}  // namespace game::testing
