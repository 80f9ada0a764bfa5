#pragma once
// The settings panel: sound and music switches, close, and over the game page also back to
// the level page and skip the level (the skip button is bound in the scene).
#include <memory>

#include "engine/content/texture.h"
#include "engine/scene/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

class SettingPanel : public engine::Component {
 public:
  // Scene-set.
  engine::Ref<engine::ui::Image> bg;
  engine::Ref<engine::ui::Button> btnSkip;
  engine::Ref<engine::ui::Button> btnBack;
  engine::Ref<engine::ui::Button> btnClose;
  std::shared_ptr<engine::Sprite> bgInLevelPage;
  std::shared_ptr<engine::Sprite> bgInGamePage;
  engine::Ref<engine::ui::Image> musicSwitch;
  engine::Ref<engine::ui::Image> SoundSwtich;
  std::shared_ptr<engine::Sprite> open;
  std::shared_ptr<engine::Sprite> close;

  void onEnable() override;
  void OnClickClose();
  void OnClickBack();
  void OnClickSoundSwitch();
  void OnClickMusicSwitch();

  template <typename V>
  void fields(V& v) {
    v("bg", bg);
    v("btnSkip", btnSkip);
    v("btnBack", btnBack);
    v("btnClose", btnClose);
    v("bgInLevelPage", bgInLevelPage);
    v("bgInGamePage", bgInGamePage);
    v("musicSwitch", musicSwitch);
    v("SoundSwtich", SoundSwtich);
    v("open", open);
    v("close", close);
  }
};

}  // namespace game
