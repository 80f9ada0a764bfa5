#include "game/gameplay/level_punch_tally.h"

#include <nlohmann/json.hpp>

#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/data/local_data_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"

namespace game {

void LevelPunchTally::awake() {
  EventManager_ZAP::Instance().On(EventName::PUNCH_THROWN,
                                  Handler::of(this, "OnPunchThrown", &LevelPunchTally::OnPunchThrown));
  loadPar();
}

void LevelPunchTally::onDestroy() {
  if (EventManager_ZAP* bus = EventManager_ZAP::Existing())
    bus->Off(EventName::PUNCH_THROWN, Handler::of(this, "OnPunchThrown", &LevelPunchTally::OnPunchThrown));
}

void LevelPunchTally::update() { followStart(); }

void LevelPunchTally::followStart() {
  auto* flow = object().getComponent<GameManager_ZAP>();
  bool playing = flow && flow->isStartGame;
  if (playing && !wasPlaying_) {
    // The saved id moves on exactly when a level ends (won or skipped), so the same id means the
    // player went back to the level page mid-level and carries on with the same roles.
    LocalDataManager_ZAP* store = LocalDataManager_ZAP::Existing();
    int id = store ? store->lastId : 0;
    if (countedId_ != id) {
      punches_ = 0;
      level_ = 0;
      countedId_ = id;
    }
  }
  wasPlaying_ = playing;
}

void LevelPunchTally::loadPar() {
  // The table is a nicety: without it the result tells the punches and the best alone.
  engine::AssetHandle<nlohmann::json> load = engine().content().loadAsset<nlohmann::json>(kParAddress);
  engine::Ref<LevelPunchTally> self(this);
  load.onCompleted([self, load] {
    if (self) {
      if (std::shared_ptr<nlohmann::json> doc = load.result()) {
        try {
          self->par_ = LevelParTable::parse(*doc, "level_par.json");
        } catch (const LevelParError& e) {
          self->engine().log().warning(std::string("no fewest punches on the result: ") + e.what());
        }
      } else {
        self->engine().log().warning("no fewest punches on the result: " + load.error());
      }
    }
    load.release();
  });
}

std::optional<int> LevelPunchTally::fewestPunches(int level) const {
  return par_ ? par_->fewestPunches(level) : std::nullopt;
}

void LevelPunchTally::OnPunchThrown(const ValueArray&) {
  followStart();
  // Punches after the last role fell, while the result is on its way, do not count.
  if (DataManager_ZAP::Instance().curLevelRoles.empty()) return;
  auto* flow = object().getComponent<GameManager_ZAP>();
  if (!flow || !flow->curLevelManager) return;
  ++punches_;
  level_ = flow->curLevelManager->transform().siblingIndex() + 1;
}

}  // namespace game
