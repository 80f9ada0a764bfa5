#pragma once
// The ad test panel, a developer screen: one button per ad manager request, a reward counter
// kept in the preferences, and a menu that hides 2 s after the screen starts and comes back 2 s
// later (its return reports the end of a game to the host).
#include <string>

#include "engine/scene/engine.h"
#include "engine/scene/ref.h"
#include "engine/ui/text.h"

namespace game {

class Demo : public engine::Component {
 public:
  static constexpr const char* kRewardPref = "gooditme";

  engine::Ref<engine::ui::Text> goodnum;  // the reward counter
  engine::Ref<engine::SceneObject> menu;
  engine::Ref<engine::SceneObject> nativeImg;

  void awake() override;
  void start() override;

  void hide();
  void show();
  void showInsert();
  void showInsertid(const std::string& id);
  void showInsertSize();
  void showInsertVideo();
  void showVideo();
  void showBanner();
  void hideBanner();
  void showNative();
  void hidNative();
  void showNativeImg();
  void nativeImageBtnClicked();
  void onEvent();
  void adaction();
  void haoping();
  void slts();
  void more();
  void yszc();
  void exitgame();
  void enterGameCenter();

  template <typename V>
  void fields(V& v) {
    v("goodnum", goodnum);
    v("menu", menu);
    v("nativeImg", nativeImg);
  }

 private:
  void showCount();
};

}  // namespace game
