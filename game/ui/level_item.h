#pragma once
// One group button of the level selection page: its range label, picture, tick and lock.
#include <memory>
#include <string>

#include "engine/content/texture.h"
#include "engine/scene/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class LevelItem_ZAP : public engine::Component {
 public:
  // Scene-set.
  engine::Ref<engine::ui::Text> levelName;
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Image> dui;  // tick mark
  engine::Ref<engine::ui::Image> suo;  // lock mark; active means locked

  // sprBg may be none: the group then shows no picture.
  void Init(std::shared_ptr<engine::Sprite> sprBg, const std::string& name, int itemIndex);
  // Recomputes the lock and tick from the saved progress.
  void UpdateUI();
  void OnClickLevel();

  void onEnable() override { UpdateUI(); }

  int ItemIndex() const { return itemIndex; }

  template <typename V>
  void fields(V& v) {
    v("levelName", levelName);
    v("icon", icon);
    v("dui", dui);
    v("suo", suo);
    v("itemIndex", itemIndex);
  }

 private:
  int itemIndex = 0;
};

}  // namespace game
