/*
 * Rebuilds the scrolling list of group buttons from a level count and answers the page's own
 * buttons. Init clears the content, clones the model once per group and hands each clone its
 * picture, range label and index. Enabling the page starts its music; the settings button leaves
 * opening the panel to the event's listeners.
 */
#include "game/ui/level_page.h"

#include <fmt/format.h>

#include "game/core/base_data.h"
#include "game/core/event_name.h"
#include "game/ui/level_item.h"
#include "game/ui/ui_common.h"

namespace game {

void LevelPage_ZAP::Init(int count) {
  levelCount = count;
  engine::ui::RectTransform& root = *content;
  for (engine::ui::RectTransform* rt : root.object().getComponentsInChildren<engine::ui::RectTransform>()) {
    // The search returns the content's own transform too, and destroying that would take away the
    // parent the new buttons need.
    if (rt != &root) engine().destroy(&rt->object());
  }
  const int perGroup = BaseData_ZAP::levelCountPerGroup;
  engine().log().infof("关卡总数为:{0},{1}个一组", levelCount, perGroup);
  // Rounds up so that a partly filled group still gets a button: 45 levels at 20 give 64 / 20 = 3,
  // and 0 levels give none.
  int groups = (levelCount + perGroup - 1) / perGroup;
  engine().log().infof("关卡分组数:{0}", groups);
  for (int i = 0; i < groups; ++i) {
    engine::SceneObject& copy = engine().instantiate(*levelItem, &root.transform());
    // The last group is left open-ended: with three groups of 20 the labels are 1-20, 21-40 and
    // "41- ?".
    std::string label = i == groups - 1 ? fmt::format("{0}- ?", i * perGroup + 1)
                                        : fmt::format("{0}-{1}", i * perGroup + 1, (i + 1) * perGroup);
    // Fewer pictures than groups: the surplus groups go without one rather than the page
    // stopping half built.
    std::shared_ptr<engine::Sprite> picture = i < static_cast<int>(itemSprs.size()) ? itemSprs[i] : nullptr;
    if (LevelItem_ZAP* item = copy.getComponent<LevelItem_ZAP>()) item->Init(picture, label, i);
  }
}

void LevelPage_ZAP::onEnable() { ui::PlayMusic(AudioName::BGM); }

void LevelPage_ZAP::OnClickShare() {
  ui::PlayClick();
  engine().log().info("点击了分享");
}

void LevelPage_ZAP::OnClickSubscribe() {
  ui::PlayClick();
  engine().log().info("点击率订阅");
}

void LevelPage_ZAP::OnClickAddDesktop() {
  ui::PlayClick();
  engine().log().info("点击了添加桌面");
}

void LevelPage_ZAP::OnClickSetting() {
  ui::PlayClick();
  engine().log().info("点击了设置");
  ui::Emit(EventName::OPEN_SETTING_PANEL);
}

}  // namespace game
