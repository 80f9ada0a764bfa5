/*
 * Shows the stored sound and music settings and writes changes back. onEnable sets everything
 * afresh, because the same panel serves both the level page and the game page; each switch then
 * updates the store, its picture and the audio manager together. Closing and going back are
 * announced as events.
 */
#include "game/ui/setting_panel.h"

#include "game/core/data_manager.h"
#include "game/core/event_name.h"
#include "game/data/local_data_manager.h"
#include "game/platform/ad_manager.h"
#include "game/ui/ui_common.h"

namespace game {

void SettingPanel::onEnable() {
  bool inGame = DataManager_ZAP::Instance().isInGamePage;
  btnSkip->object().setActive(inGame);
  btnBack->object().setActive(inGame);
  bg->sprite = inGame ? bgInGamePage : bgInLevelPage;
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  SoundSwtich->sprite = store.GetSoundSwitch() ? open : close;
  musicSwitch->sprite = store.GetBGMusicSwitch() ? open : close;
  btnClose->object().setActive(true);
  // Runs after the background is chosen, since the two sprites may differ in size.
  bg->setNativeSize();
  if (ADManager* ads = ADManager::_instance()) ads->showInsert();
}

void SettingPanel::OnClickClose() {
  ui::PlayClick();
  ui::Emit(EventName::CLOSE_SETTING_PANEL);
}

void SettingPanel::OnClickBack() {
  ui::PlayClick();
  // Back hides the panel itself before emitting, while OnClickClose only emits its event.
  object().setActive(false);
  ui::Emit(EventName::BACK_TO_LEVELPAGE);
}

void SettingPanel::OnClickSoundSwitch() {
  ui::PlayClick();
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  bool old = store.GetSoundSwitch();
  store.SetSoundSwitch(!old);
  // old is the value before the flip: true means the sound was on and is now off, hence the close
  // sprite.
  SoundSwtich->sprite = old ? close : open;
  // Turning sound off also cuts effects already playing; turning it on has nothing to restart.
  if (old)
    if (AudioManager_ZAP* audio = AudioManager_ZAP::Instance()) audio->StopAllSFX();
}

void SettingPanel::OnClickMusicSwitch() {
  ui::PlayClick();
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  bool old = store.GetBGMusicSwitch();
  store.SetBGMusicSwitch(!old);
  musicSwitch->sprite = old ? close : open;
  if (AudioManager_ZAP* audio = AudioManager_ZAP::Instance()) {
    if (old)
      audio->PauseBGM();
    else
      audio->ResumeBGM();
  }
}

}  // namespace game
