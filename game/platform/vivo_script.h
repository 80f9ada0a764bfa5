#pragma once
// The once-a-day game-centre offer: the offer button shows on any day of the month other than the
// one of the last successful visit; a visit hides it for the rest of that day and gives a reward
// toast.
#include "engine/scene/engine.h"
#include "engine/scene/ref.h"

namespace game {

class VivoScript : public engine::Component {
 public:
  static constexpr const char* kDayPref = "vivo_gamecenter_day";

  engine::Ref<engine::SceneObject> gamecenterLayer;  // the game-centre dialog
  engine::Ref<engine::SceneObject> btn1;             // the offer button
  engine::Ref<engine::SceneObject> btn2;             // hidden with it after a visit

  void start() override;
  void clickbtn();
  void open();

  template <typename V>
  void fields(V& v) {
    v("gamecenterLayer", gamecenterLayer);
    v("btn1", btn1);
    v("btn2", btn2);
  }
};

}  // namespace game
