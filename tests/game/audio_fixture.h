#pragma once
// A small audio manager built in code, with clips of exact lengths and frames of 1/64 s, so that
// fades and returns land on whole frames.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_assets.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_store.h"
#include "game/audio/audio_manager.h"
#include "game/data/local_data_manager.h"
#include "tests/game/game_harness.h"

namespace game::testing {

constexpr double kDt = 1.0 / 64;

// `seconds` long at 1000 frames a second, named `name`.
inline std::shared_ptr<engine::AudioClip> clipOf(double seconds, std::string name) {
  auto frames = static_cast<std::size_t>(std::lround(seconds * 1000));
  return std::make_shared<engine::AudioClip>(std::move(name), 1, 1000, std::vector<std::int16_t>(frames, 1000));
}

inline AudioManager_ZAP::AudioItem item(std::string name, double seconds, float volume = 1,
                                        std::string clipName = "") {
  AudioManager_ZAP::AudioItem i;
  i.audioClip = clipOf(seconds, clipName.empty() ? name : clipName);
  i.audioName = std::move(name);
  i.volume = volume;
  return i;
}

// Music of 8 s at 0.8, sounds of a quarter, half and whole second.
inline std::vector<AudioManager_ZAP::AudioItem> standardLibrary() {
  return {item("bgm", 8, 0.8f),     item("levelBgm", 8, 0.8f), item("resultBgm", 8, 0.8f),
          item("short", 0.25),      item("half", 0.5),         item("long", 1)};
}

class AudioTest : public ::testing::Test {
 protected:
  AudioManager_ZAP& makeManager(std::vector<AudioManager_ZAP::AudioItem> items = standardLibrary(), int pool = 10,
                                const std::string& name = "AudioManager") {
    engine::Engine& e = h.e();
    engine::SceneObject& o = e.createObject(name);
    o.setActive(false);  // fields first, then the creation step
    auto& m = o.addComponent<AudioManager_ZAP>();
    m.audioLibrary.audioItems = std::move(items);
    m.initialPoolSize = pool;
    m.audioMixer = engine::AssetTraits<engine::AudioMixerAsset>::load(e, "MainMixer");
    m.masterGroup = engine::AssetTraits<engine::AudioMixerGroup>::load(e, "MainMixer/Master");
    m.bgmGroup = engine::AssetTraits<engine::AudioMixerGroup>::load(e, "MainMixer/BGM");
    m.sfxGroup = engine::AssetTraits<engine::AudioMixerGroup>::load(e, "MainMixer/SFX");
    m.uiGroup = engine::AssetTraits<engine::AudioMixerGroup>::load(e, "MainMixer/UI");
    o.setActive(true);
    return m;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      h.e().frame(kDt);
      if (checkEveryFrame) expectSoundPool();
    }
  }

  void setSwitches(bool sound, bool music) {
    LocalDataManager_ZAP::Instance().SetSoundSwitch(sound);
    LocalDataManager_ZAP::Instance().SetBGMusicSwitch(music);
  }

  // Every source of the pool is idle exactly once or active exactly once, never both; the
  // current music is an active source.
  void expectSoundPool() {
    AudioManager_ZAP* m = AudioManager_ZAP::Instance();
    ASSERT_NE(m, nullptr);
    std::set<engine::AudioSource*> idle, active;
    for (auto& r : m->audioPool) EXPECT_TRUE(idle.insert(r.get()).second) << "a source is in the pool twice";
    for (auto& r : m->activeSources) EXPECT_TRUE(active.insert(r.get()).second) << "a source is active twice";
    for (auto* s : idle) {
      EXPECT_FALSE(active.count(s)) << "a source is idle and active";
      EXPECT_FALSE(s->isPlaying()) << "an idle source plays";
    }
    EXPECT_EQ(idle.size() + active.size(), m->pooledSources().size());
    if (m->currentBGM) {
      EXPECT_TRUE(active.count(m->currentBGM.get())) << "the current music is not active";
    }
  }

  engine::AudioSource* lastActive() {
    auto& a = AudioManager_ZAP::Instance()->activeSources;
    return a.empty() ? nullptr : a.back().get();
  }

  GameHarness h;
  bool checkEveryFrame = true;
};

}  // namespace game::testing
