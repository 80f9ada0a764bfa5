#pragma once
// Plays the game's named sounds and music through a pool of audio sources and the mixer's groups,
// honouring the two switches of the local data store; fades, pauses and stops the music.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_assets.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/engine.h"
#include "game/core/recycle_queue.h"

namespace game {

// The names under which the game plays its sounds; each must be an audioName of the library.
struct AudioName {
  static constexpr const char* BGM = "bgm";
  static constexpr const char* BTN = "btn";
  static constexpr const char* FLY = "fly";
  static constexpr const char* HIT_ROLE = "hitRole";
  static constexpr const char* HIT_Ground = "hitGround";
  static constexpr const char* LEVEL_BGM = "levelBgm";
  static constexpr const char* RESULT_BGM = "resultBgm";
  static constexpr const char* HIT_BTN_TRIGGER = "btntrigger";
  static constexpr const char* ROLE_EN = "en";
  static constexpr const char* BOX_BREAK = "woodenboxbroken";
  static constexpr const char* CHAIN = "chain";  // one punch, two roles down or more
  static constexpr const char* WIN = "win";      // the last role is down
};

class AudioManager_ZAP : public engine::Component {
 public:
  enum class AudioType : std::int32_t { BGM = 0, SFX = 1, UI = 2 };

  // One entry of the library, authored in the scene.
  struct AudioItem {
    std::string audioName;
    std::shared_ptr<engine::AudioClip> audioClip;
    AudioType audioType = AudioType::SFX;  // authored only: the playing operation decides the kind
    float volume = 1;
    bool loop = false;  // authored only: the playing operation decides looping

    template <typename V>
    void fields(V& v) {
      v("audioName", audioName);
      v("audioClip", audioClip);
      v("audioType", audioType);
      v("volume", volume);
      v("loop", loop);
    }
  };

  struct AudioLibrary {
    std::vector<AudioItem> audioItems;

    template <typename V>
    void fields(V& v) {
      v("audioItems", audioItems);
    }
  };

  // The global manager of the run, or none.
  static AudioManager_ZAP* Instance();

  AudioLibrary audioLibrary;
  int initialPoolSize = 10;
  // Scene-set: at most this many sound effects of one clip play at once (0: no limit); past it
  // the oldest of them makes way for the new one.
  int voicesPerClip = 0;
  std::shared_ptr<engine::AudioMixerAsset> audioMixer;
  std::shared_ptr<engine::AudioMixerGroup> masterGroup;
  std::shared_ptr<engine::AudioMixerGroup> bgmGroup;
  std::shared_ptr<engine::AudioMixerGroup> sfxGroup;
  std::shared_ptr<engine::AudioMixerGroup> uiGroup;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> audioClips;
  RecycleQueue<engine::Ref<engine::AudioSource>> audioPool;     // idle, first in first out
  std::vector<engine::Ref<engine::AudioSource>> activeSources;  // handed out, in that order
  engine::Ref<engine::AudioSource> currentBGM;
  engine::RoutineHandle bgmFadeCoroutine;


  void awake() override;
  void onFieldsLoaded() override;

  // A pool is a handful of voices; far more is a content mistake that would eat the memory.
  static constexpr int kMaxPoolSize = 256;

  // A level starts with at least the first pool's size of sources free, whatever still plays,
  // and room to hand all of them out and take them back.
  void MakeRoomForLevel();
  void PlaySFX(const std::string& soundName, float volumeMultiplier = 1, float pitch = 1);
  void PlayUI(const std::string& soundName, float volumeMultiplier = 1);
  void PlayBGM(const std::string& musicName, float fadeDuration = 0.5f);

  void StopBGM(float fadeDuration = 1);
  void PauseBGM();
  void ResumeBGM();
  void StopAllSFX();
  void FadeOutAll(float duration);

  void SetMasterVolume(float volume);
  void SetBGMVolume(float volume);
  void SetSFXVolume(float volume);
  void SetUIVolume(float volume);

  // Every source the pool has made, in the order it made them (for the runner and tests).
  std::vector<engine::AudioSource*> pooledSources() const;
  // True while the source sits idle in the pool.
  bool isIdle(const engine::AudioSource& source) const;

  template <typename V>
  void fields(V& v) {
    v("audioLibrary", audioLibrary);
    v("initialPoolSize", initialPoolSize);
    v("voicesPerClip", voicesPerClip);
    v("audioMixer", audioMixer);
    v("masterGroup", masterGroup);
    v("bgmGroup", bgmGroup);
    v("sfxGroup", sfxGroup);
    v("uiGroup", uiGroup);
    v("audioClips", audioClips);
  }

 private:
  // Every time the pool hands a source out it gets a new lease. Routines keep the lease they
  // started with, so one that outlives its sound (the source went back to the pool, maybe to
  // play something else) can tell and leaves the source alone.
  struct Claim {
    engine::Ref<engine::AudioSource> source;
    std::uint64_t lease = 0;
  };
  struct Slot {
    engine::Ref<engine::AudioSource> source;
    std::uint64_t lease = 0;
    bool active = false;
  };

  bool PlayAudio(const std::string& audioName, AudioType audioType, float volumeMultiplier, float pitch, bool loop);
  const AudioItem* FindAudioItem(const std::string& audioName) const;
  std::shared_ptr<engine::AudioMixerGroup> GetMixerGroup(AudioType audioType) const;
  engine::AudioSource* GetAudioSource();
  void ReturnAudioSource(engine::AudioSource* source);
  engine::AudioSource* CreateNewAudioSource();
  engine::AudioSource* GetLastPlayedSource() const;
  static float LinearToDecibel(float linear);
  void setMixerVolume(const char* parameter, float volume);

  engine::Routine ReturnToPoolAfterPlay(Claim claim);
  engine::Routine FadeSwitchBGM(std::string newMusicName, float fadeDuration);
  engine::Routine FadeOutAudio(Claim claim, float duration);
  engine::Routine FadeInAudio(Claim claim, float duration);
  engine::Routine StopAfterFadeOut(Claim claim, float duration);

  void initialise();
  Slot* slotOf(const engine::AudioSource* source);
  const Slot* slotOf(const engine::AudioSource* source) const;
  Claim claimOf(engine::AudioSource* source) const;
  // The claim's source, while it still holds the lease it was made with; otherwise none.
  engine::AudioSource* held(const Claim& claim) const;

  std::vector<Slot> slots_;  // creation order
  Claim crossFadePrevious_;  // the music that the running cross-fade replaces
};

// A sound effect at its own volume and pitch; nothing where no audio manager runs (a level scene
// loaded without the boot scene).
inline void PlayEffect(const char* audioName) {
  if (AudioManager_ZAP* audio = AudioManager_ZAP::Instance()) audio->PlaySFX(audioName, 1, 1);
}

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::AudioManager_ZAP::AudioType> {
  static constexpr std::pair<game::AudioManager_ZAP::AudioType, const char*> entries[] = {
      {game::AudioManager_ZAP::AudioType::BGM, "BGM"},
      {game::AudioManager_ZAP::AudioType::SFX, "SFX"},
      {game::AudioManager_ZAP::AudioType::UI, "UI"},
  };
};
}  // namespace engine
