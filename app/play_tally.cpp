#include "app/play_tally.h"

#include <algorithm>

#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/game_manager.h"

namespace app {

void PlayTally::afterFrame(engine::Engine& engine) {
  if (!flow_) flow_ = engine.findObjectOfType<game::GameManager_ZAP>();
  game::GameManager_ZAP* flow = flow_.get();
  if (!flow) return;
  if (flow->isHitAllTheRole && !wasWon_) ++levelsWon_;
  wasWon_ = flow->isHitAllTheRole;
  const engine::Input& input = engine.input();
  if (input.touchCount() == 0 || !flow->isStartGame) return;
  const engine::Touch& t = input.touch(0);
  if (t.phase != engine::TouchPhase::Ended) return;  // a canceled finger was taken, not lifted
  auto* ui = engine.system<engine::ui::UiSystem>();
  if (!ui || !ui->touchTakenByCanvas(t.fingerId)) ++punches_;
}

void PlayTally::addScreenshot(const std::filesystem::path& file) {
  std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(folder);
}

std::string PlayTally::summary() const {
  std::string s = "knockabout: " + std::to_string(levelsWon_) + (levelsWon_ == 1 ? " level" : " levels") + " won, " +
                  std::to_string(punches_) + (punches_ == 1 ? " punch" : " punches");
  if (folders_.empty()) return s + "; no screenshots";
  s += "; screenshots in ";
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    if (i) s += ", ";
    s += folders_[i].string();
  }
  return s;
}

}  // namespace app
