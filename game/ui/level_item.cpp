/*
 * Fills one group button and keeps its lock and tick in step with the player's progress. Init
 * stores the index before it calls UpdateUI, which compares it with the current id; a click is
 * then judged by the lock image itself, so that image's active state doubles as the locked flag.
 */
#include "game/ui/level_item.h"

#include "game/core/base_data.h"
#include "game/core/event_name.h"
#include "game/data/local_data_manager.h"
#include "game/ui/ui_common.h"

namespace game {

void LevelItem_ZAP::Init(std::shared_ptr<engine::Sprite> sprBg, const std::string& name, int index) {
  levelName->text = name;
  icon->sprite = std::move(sprBg);
  itemIndex = index;
  UpdateUI();
}

void LevelItem_ZAP::UpdateUI() {
  // The field, not the store: the page shows the progress the game is running with.
  int lastId = LocalDataManager_ZAP::Instance().lastId;
  engine().log().info("最新关卡id：" + std::to_string(lastId));
  // Integer division turns the id into a group index: at twenty levels per group, id 45 gives 2,
  // so groups 0 to 2 open and group 3 stays locked.
  if (lastId / BaseData_ZAP::levelCountPerGroup < itemIndex) {
    suo->object().setActive(true);
    dui->object().setActive(false);
    return;
  }
  suo->object().setActive(false);
  if (lastId >= 2) dui->object().setActive(true);
}

void LevelItem_ZAP::OnClickLevel() {
  if (suo->object().activeSelf()) {
    engine().log().info("关卡未解锁");
    return;
  }
  dui->object().setActive(true);
  engine().log().info("选择关卡");
  ui::PlayClick();
  ui::Emit(EventName::CHOOSE_LEVEL);
}

}  // namespace game
