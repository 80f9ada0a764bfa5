#pragma once
// The level selection page: one button per group of twenty levels, and the settings, share,
// subscribe and add-to-desktop buttons.
#include <memory>
#include <vector>

#include "engine/content/texture.h"
#include "engine/scene/engine.h"
#include "engine/ui/rect_transform.h"

namespace game {

class LevelPage_ZAP : public engine::Component {
 public:
  // Scene-set.
  engine::Ref<engine::ui::RectTransform> content;  // the scroll content the group buttons go in
  engine::Ref<engine::SceneObject> levelItem;      // the model group button, kept active
  std::vector<std::shared_ptr<engine::Sprite>> itemSprs;

  // Builds the group buttons for levelCount levels, replacing any built before.
  void Init(int levelCount);

  void onEnable() override;

  void OnClickShare();
  void OnClickSubscribe();
  void OnClickAddDesktop();
  void OnClickSetting();

  int LevelCount() const { return levelCount; }

  template <typename V>
  void fields(V& v) {
    v("content", content);
    v("levelItem", levelItem);
    v("itemSprs", itemSprs);
    v("levelCount", levelCount);
  }

 private:
  int levelCount = 0;
};

}  // namespace game
