#pragma once
// What a session of play came to, for the one closing line a quiet run prints: levels won,
// punches thrown, where the screenshots went.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/ref.h"

namespace engine {
class Engine;
}
namespace game {
class GameManager_ZAP;
}

namespace app {

class PlayTally {
 public:
  // After every frame: a punch is the first touch lifted in play, not one the interface took;
  // a level is won when the flow marks every role down.
  void afterFrame(engine::Engine& engine);
  void addScreenshot(const std::filesystem::path& file);

  int levelsWon() const { return levelsWon_; }
  int punches() const { return punches_; }
  // "knockabout: 2 levels won, 5 punches; screenshots in DIR" (or "no screenshots").
  std::string summary() const;

 private:
  engine::Ref<game::GameManager_ZAP> flow_;
  bool wasWon_ = false;
  int levelsWon_ = 0;
  int punches_ = 0;
  std::vector<std::filesystem::path> folders_;
};

}  // namespace app
