#pragma once
// The boot screen's loader: reads the saved level and opens the level scene.
#include "engine/scene/engine.h"

namespace game {

enum class LoadingState : int { LoadLevelSpr = 0, LoadScene = 1 };

class Loading_ZAP : public engine::Component {
 public:
  void awake() override;

  template <typename V>
  void fields(V& v) {
    v("testData", testData);
    v("state", state);
    v("stateCount", stateCount);
  }

  std::string testData = "test";
  LoadingState state = LoadingState::LoadLevelSpr;
  int stateCount = 0;
};

}  // namespace game

template <>
struct engine::EnumNames<game::LoadingState> {
  static constexpr std::pair<game::LoadingState, const char*> entries[] = {
      {game::LoadingState::LoadLevelSpr, "LoadLevelSpr"}, {game::LoadingState::LoadScene, "LoadScene"}};
};
