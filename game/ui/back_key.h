#pragma once
// The phone's back key (Escape on a desktop), as phone players expect it: it closes the panel
// that is open (the settings panel, the result panel back to the level page, the game-centre
// dialog); in a level it opens the settings panel; on the level page it asks the host to exit,
// through the ad manager's exit path (its interstitial first, then "exitGame").
#include "engine/scene/engine.h"
#include "engine/scene/ref.h"

namespace game {

class LevelPage_ZAP;
class GamePage_ZAP;
class ResultPanel;
class SettingPanel;

class BackKey : public engine::Component {
 public:
  // Scene-set: the pages it reads, the same ones the game flow shows.
  engine::Ref<LevelPage_ZAP> levelPage;
  engine::Ref<GamePage_ZAP> gamePage;
  engine::Ref<ResultPanel> resultPanel;
  engine::Ref<SettingPanel> settingPanel;

  void update() override;
  // What the key does now, whether or not it was pressed this frame.
  void press();

  template <typename V>
  void fields(V& v) {
    v("levelPage", levelPage);
    v("gamePage", gamePage);
    v("resultPanel", resultPanel);
    v("settingPanel", settingPanel);
  }
};

}  // namespace game
