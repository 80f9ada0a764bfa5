#include "game/audio/audio_manager.h"

#include <stdexcept>

#include "engine/scene/fields.h"

#include <algorithm>
#include <cmath>

#include "game/data/local_data_manager.h"

namespace game {

using engine::AudioSource;

namespace {

struct AudioManagerSlot {
  engine::Ref<AudioManager_ZAP> instance;
};

LocalDataManager_ZAP& store() { return LocalDataManager_ZAP::Instance(); }

}  // namespace

AudioManager_ZAP* AudioManager_ZAP::Instance() {
  if (!engine::Engine::hasCurrent()) return nullptr;
  return engine::Engine::current().statics<AudioManagerSlot>().instance.get();
}

void AudioManager_ZAP::awake() {
  auto& slot = engine().statics<AudioManagerSlot>();
  if (slot.instance && slot.instance.get() != this) {
    engine().destroy(&object());
    return;
  }
  slot.instance = this;
  engine().dontDestroyOnLoad(object());
  initialise();
}

void AudioManager_ZAP::onFieldsLoaded() {
  if (initialPoolSize < 0 || initialPoolSize > kMaxPoolSize)
    throw engine::FieldError("initialPoolSize", "must be from 0 to " + std::to_string(kMaxPoolSize));
}

void AudioManager_ZAP::initialise() {
  // The first item of a name wins.
  for (const AudioItem& item : audioLibrary.audioItems) audioClips.try_emplace(item.audioName, item.audioClip);
  for (int i = 0; i < initialPoolSize; ++i) CreateNewAudioSource();
}

// ---------------------------------------------------------------- the pool

AudioManager_ZAP::Slot* AudioManager_ZAP::slotOf(const AudioSource* source) {
  return const_cast<Slot*>(std::as_const(*this).slotOf(source));
}

const AudioManager_ZAP::Slot* AudioManager_ZAP::slotOf(const AudioSource* source) const {
  if (!source) return nullptr;
  for (const Slot& s : slots_) {
    if (s.source.get() == source) return &s;
  }
  return nullptr;
}

AudioManager_ZAP::Claim AudioManager_ZAP::claimOf(AudioSource* source) const {
  const Slot* slot = slotOf(source);
  return slot ? Claim{source, slot->lease} : Claim{};
}

AudioSource* AudioManager_ZAP::held(const Claim& claim) const {
  AudioSource* s = claim.source.get();
  const Slot* slot = slotOf(s);
  return slot && slot->active && slot->lease == claim.lease ? s : nullptr;
}

AudioSource* AudioManager_ZAP::CreateNewAudioSource() {
  engine::SceneObject& o = engine().createObject("AudioSource_" + std::to_string(slots_.size()), &transform());
  AudioSource& source = o.addComponent<AudioSource>();
  source.playOnAwake = false;
  slots_.push_back({&source, 0, false});
  audioPool.push_back(&source);
  return &source;
}

void AudioManager_ZAP::MakeRoomForLevel() {
  std::size_t idle = 0;
  for (const auto& s : audioPool) idle += s ? 1 : 0;
  for (; idle < static_cast<std::size_t>(initialPoolSize); ++idle) CreateNewAudioSource();
  activeSources.reserve(slots_.size());
  audioPool.reserve(slots_.size());
  // Every sound reads the sound switch; the first read stores its default.
  if (LocalDataManager_ZAP* data = LocalDataManager_ZAP::Existing()) data->MakeRoomForSwitches();
}

AudioSource* AudioManager_ZAP::GetAudioSource() {
  // A pooled object destroyed from outside leaves an empty handle; skip it.
  while (!audioPool.empty() && !audioPool.front()) audioPool.pop_front();
  if (audioPool.empty()) CreateNewAudioSource();
  AudioSource* source = audioPool.front().get();
  audioPool.pop_front();
  activeSources.push_back(source);
  Slot* slot = slotOf(source);
  slot->active = true;
  ++slot->lease;
  return source;
}

void AudioManager_ZAP::ReturnAudioSource(AudioSource* source) {
  Slot* slot = slotOf(source);
  // Returning a source that is already idle would queue it twice.
  if (!slot || !slot->active) return;
  source->stop();
  source->setClip(nullptr);
  auto it = std::find(activeSources.begin(), activeSources.end(), source);
  if (it != activeSources.end()) activeSources.erase(it);
  slot->active = false;
  audioPool.push_back(source);
}

AudioSource* AudioManager_ZAP::GetLastPlayedSource() const {
  return activeSources.empty() ? nullptr : activeSources.back().get();
}

std::vector<AudioSource*> AudioManager_ZAP::pooledSources() const {
  std::vector<AudioSource*> out;
  for (const Slot& s : slots_) {
    if (AudioSource* source = s.source.get()) out.push_back(source);
  }
  return out;
}

bool AudioManager_ZAP::isIdle(const AudioSource& source) const {
  const Slot* slot = slotOf(&source);
  return slot && !slot->active;
}

// ---------------------------------------------------------------- playing

const AudioManager_ZAP::AudioItem* AudioManager_ZAP::FindAudioItem(const std::string& audioName) const {
  for (const AudioItem& item : audioLibrary.audioItems) {
    if (item.audioName == audioName) return &item;
  }
  return nullptr;
}

std::shared_ptr<engine::AudioMixerGroup> AudioManager_ZAP::GetMixerGroup(AudioType audioType) const {
  switch (audioType) {
    case AudioType::BGM: return bgmGroup;
    case AudioType::SFX: return sfxGroup;
    case AudioType::UI: return uiGroup;
  }
  return masterGroup;
}

bool AudioManager_ZAP::PlayAudio(const std::string& audioName, AudioType audioType, float volumeMultiplier,
                                 float pitch, bool loop) {
  auto clip = audioClips.find(audioName);
  if (clip == audioClips.end()) {
    engine().log().warning("Audio clip not found: " + audioName);
    return false;
  }
  const AudioItem* item = FindAudioItem(audioName);
  // A burst of the same sound (a chain of roles falling) would stack up loud: past a few voices
  // of one clip the oldest of them makes way.
  if (!loop && voicesPerClip > 0) {
    AudioSource* oldest = nullptr;
    int voices = 0;
    for (const auto& active : activeSources)
      if (active && active->clip() == clip->second && !active->loop() && active->isPlaying()) {
        if (!oldest) oldest = active.get();
        ++voices;
      }
    if (voices >= voicesPerClip && oldest) ReturnAudioSource(oldest);
  }
  AudioSource* source = GetAudioSource();
  source->setClip(clip->second);
  source->setVolume((item ? item->volume : 1.0f) * volumeMultiplier);
  source->setPitch(pitch);
  source->setLoop(loop);
  source->setOutputGroup(GetMixerGroup(audioType));
  source->play();
  if (!loop) startRoutine(ReturnToPoolAfterPlay(claimOf(source)));
  return true;
}

engine::Routine AudioManager_ZAP::ReturnToPoolAfterPlay(Claim claim) {
  AudioSource* source = held(claim);
  // The clip's nominal length, whatever the pitch.
  double length = source && source->clip() ? source->clip()->length() : 0.0;
  co_await engine::WaitSeconds{length};
  // StopAllSFX may have returned it meanwhile, and the pool may have handed it to another sound.
  if (AudioSource* still = held(claim)) ReturnAudioSource(still);
}

void AudioManager_ZAP::PlaySFX(const std::string& soundName, float volumeMultiplier, float pitch) {
  if (!store().GetSoundSwitch()) return;
  PlayAudio(soundName, AudioType::SFX, volumeMultiplier, pitch, false);
}

void AudioManager_ZAP::PlayUI(const std::string& soundName, float volumeMultiplier) {
  if (!store().GetSoundSwitch()) return;
  PlayAudio(soundName, AudioType::UI, volumeMultiplier, 1, false);
}

void AudioManager_ZAP::PlayBGM(const std::string& musicName, float fadeDuration) {
  if (bgmFadeCoroutine) {
    stopRoutine(bgmFadeCoroutine);
    // A cross-fade abandoned in its second half would never give back the music it replaced
    // (already faded out and stopped). In its first half that music is still the current one and
    // whatever follows takes care of it.
    AudioSource* previous = held(crossFadePrevious_);
    if (previous && previous != currentBGM.get() && !previous->isPlaying()) ReturnAudioSource(previous);
    crossFadePrevious_ = {};
  }
  AudioSource* current = currentBGM.get();
  if (current && current->isPlaying()) {
    bgmFadeCoroutine = startRoutine(FadeSwitchBGM(musicName, fadeDuration));
    return;
  }
  // A paused or stopped music source would otherwise stay reserved for good, one more each time
  // a page asks for its music while the music switch is off.
  if (current) ReturnAudioSource(current);
  currentBGM = nullptr;
  // Only the source just started may become the current music: after a missing name the last
  // handed-out source is some sound effect's.
  if (PlayAudio(musicName, AudioType::BGM, 1, 1, true)) currentBGM = GetLastPlayedSource();
  if (!store().GetBGMusicSwitch()) PauseBGM();
}

// ---------------------------------------------------------------- fades

engine::Routine AudioManager_ZAP::FadeSwitchBGM(std::string newMusicName, float fadeDuration) {
  Claim previous = claimOf(currentBGM.get());
  crossFadePrevious_ = previous;
  float half = fadeDuration * 0.5f;
  // The fades are routines of their own: stopping the cross-fade leaves them running.
  engine::RoutineHandle out = startRoutine(FadeOutAudio(previous, half));
  // The handles by reference (they live in this routine's frame): two pointers fit the room a
  // std::function has inside on a 32-bit phone, so the wait allocates nothing there either.
  co_await engine::WaitUntil{[this, &out] { return !engine().scheduler().isRunning(out); }};

  currentBGM = nullptr;
  if (PlayAudio(newMusicName, AudioType::BGM, 0, 1, true)) currentBGM = GetLastPlayedSource();
  if (AudioSource* next = currentBGM.get()) {
    engine::RoutineHandle in = startRoutine(FadeInAudio(claimOf(next), half));
    co_await engine::WaitUntil{[this, &in] { return !engine().scheduler().isRunning(in); }};
  }
  if (AudioSource* old = held(previous); old && old != currentBGM.get()) ReturnAudioSource(old);
  crossFadePrevious_ = {};
}

engine::Routine AudioManager_ZAP::FadeOutAudio(Claim claim, float duration) {
  AudioSource* source = held(claim);
  if (!source) co_return;
  float startVolume = source->volume();
  float elapsed = 0;
  while (elapsed < duration) {
    // Back in the pool (or playing another sound): no longer ours to fade.
    if (!(source = held(claim))) co_return;
    elapsed += time().deltaTime;
    source->setVolume(startVolume * (1 - std::clamp(elapsed / duration, 0.0f, 1.0f)));
    co_await engine::NextFrame{};
  }
  if ((source = held(claim))) source->stop();
}

engine::Routine AudioManager_ZAP::FadeInAudio(Claim claim, float duration) {
  AudioSource* source = held(claim);
  if (!source) co_return;
  // By the clip's own name, not the name the music was asked for.
  const AudioItem* item = source->clip() ? FindAudioItem(source->clip()->name()) : nullptr;
  float target = item ? item->volume : 1.0f;
  if (!(duration > 0)) {
    source->setVolume(target);
    co_return;
  }
  source->setVolume(0);
  float elapsed = 0;
  while (elapsed < duration) {
    if (!(source = held(claim))) co_return;
    elapsed += time().deltaTime;
    source->setVolume(target * std::clamp(elapsed / duration, 0.0f, 1.0f));
    co_await engine::NextFrame{};
  }
}

engine::Routine AudioManager_ZAP::StopAfterFadeOut(Claim claim, float duration) {
  co_await FadeOutAudio(claim, duration);
  if (AudioSource* source = held(claim); source && source != currentBGM.get()) ReturnAudioSource(source);
}

// ---------------------------------------------------------------- stopping, pausing

void AudioManager_ZAP::StopBGM(float fadeDuration) {
  AudioSource* source = currentBGM.get();
  if (!source || !source->isPlaying()) return;
  if (fadeDuration > 0) {
    // Back to the pool once faded, so stopping the music leaves no source reserved.
    startRoutine(StopAfterFadeOut(claimOf(source), fadeDuration));
  } else {
    source->stop();
    ReturnAudioSource(source);
  }
  currentBGM = nullptr;
}

void AudioManager_ZAP::PauseBGM() {
  if (AudioSource* source = currentBGM.get()) source->pause();
}

void AudioManager_ZAP::ResumeBGM() {
  if (AudioSource* source = currentBGM.get()) source->unPause();
}

void AudioManager_ZAP::StopAllSFX() {
  // From the back, so that returning the current element leaves the rest in place.
  for (std::size_t i = activeSources.size(); i-- > 0;) {
    AudioSource* source = activeSources[i].get();
    if (!source || source == currentBGM.get() || !source->isPlaying()) continue;
    source->stop();
    ReturnAudioSource(source);
  }
}

void AudioManager_ZAP::FadeOutAll(float duration) {
  for (std::size_t i = 0; i < activeSources.size(); ++i) {
    AudioSource* source = activeSources[i].get();
    if (source && source->isPlaying()) startRoutine(FadeOutAudio(claimOf(source), duration));
  }
}

// ---------------------------------------------------------------- mixer volumes

float AudioManager_ZAP::LinearToDecibel(float linear) {
  return linear > 0 ? 20.0f * std::log10(linear) : -80.0f;
}

void AudioManager_ZAP::setMixerVolume(const char* parameter, float volume) {
  // A mixer that lacks the parameter ignores it, and so do we.
  if (audioMixer) audioMixer->mixer().setFloat(parameter, LinearToDecibel(volume));
}

void AudioManager_ZAP::SetMasterVolume(float volume) { setMixerVolume("MasterVolume", volume); }
void AudioManager_ZAP::SetBGMVolume(float volume) { setMixerVolume("BGMVolume", volume); }
void AudioManager_ZAP::SetSFXVolume(float volume) { setMixerVolume("SFXVolume", volume); }
void AudioManager_ZAP::SetUIVolume(float volume) { setMixerVolume("UIVolume", volume); }

}  // namespace game
