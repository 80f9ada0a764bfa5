#pragma once
// Counts the punches thrown at the level being played (from the moment play starts until its last
// role is down; a level left for the level page and taken up again counts on) and holds the table
// of the fewest punches each level can take, for the result panel. The table is asked of the
// content store when the tally wakes, with the level scene, so that neither its load nor its parse
// falls in a frame of play.
#include <optional>

#include "engine/scene/engine.h"
#include "game/core/value_array.h"
#include "game/data/level_par_table.h"

namespace game {

class LevelPunchTally : public engine::Component {
 public:
  // The content address of the table of fewest punches.
  static constexpr const char* kParAddress = "Knockabout/LevelPar";

  // Punches at the level `level()` (its place in the level scene, from 1); 0 before the first.
  int punches() const { return punches_; }
  int level() const { return level_; }
  std::optional<int> fewestPunches(int level) const;

  void awake() override;
  void onDestroy() override;
  void update() override;

  template <typename V>
  void fields(V&) {}

 private:
  void OnPunchThrown(const ValueArray& parameters);
  // A new count when play starts (the flow's isStartGame turns on) on another level than the
  // one counted.
  void followStart();
  void loadPar();

  int punches_ = 0;
  int level_ = 0;
  bool wasPlaying_ = false;
  std::optional<int> countedId_;  // the saved level id the count belongs to
  std::optional<LevelParTable> par_;
};

}  // namespace game
