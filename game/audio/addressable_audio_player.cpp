/*
 * Finds or adds the source, then a routine suspends until the load ends; the handle stays a member
 * so onDestroy() can release it.
 */
#include "game/audio/addressable_audio_player.h"

namespace game {

void AddressableAudioPlayer::start() {
  audioSource = getComponent<engine::AudioSource>();
  if (!audioSource) audioSource = &object().addComponent<engine::AudioSource>();
  startRoutine(LoadAndPlayAudio());
}

engine::Routine AddressableAudioPlayer::LoadAndPlayAudio() {
  audioHandle = engine().content().loadAsset<engine::AudioClip>(audioAddress);
  co_await audioHandle;
  // The source is tested again because it may be destroyed during the wait; that too ends in the
  // error line.
  if (audioHandle.status() == engine::LoadStatus::Succeeded && audioSource) {
    std::shared_ptr<engine::AudioClip> clip = audioHandle.result();
    audioSource->setClip(clip);
    audioSource->play();
    engine().log().info("音频加载成功并开始播放: " + clip->name());
  } else {
    engine().log().error("音频加载失败: " + audioAddress);
  }
}

void AddressableAudioPlayer::onDestroy() {
  if (audioHandle.isValid()) audioHandle.release();
}

}  // namespace game
