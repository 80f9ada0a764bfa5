#pragma once
// The boot screen's loader. On creation it reads the saved level and opens the level scene by
// its built-in name. It also carries a start sequence through the content store (`Loading`):
// the level pictures by label into the game data's texture dictionary, then the level scene by
// address, with the loading bar over both phases.
#include <optional>

#include "engine/scene/engine.h"
#include "engine/ui/slider.h"

namespace game {

enum class LoadingState : int { LoadLevelSpr = 0, LoadScene = 1 };

class Loading_ZAP : public engine::Component {
 public:
  void awake() override;

  template <typename V>
  void fields(V& v) {
    v("progressSlider", progressSlider);
    v("sceneReference", sceneReference);
    v("testData", testData);
    v("state", state);
    v("stateCount", stateCount);
  }

  engine::Ref<engine::ui::Slider> progressSlider;
  std::string sceneReference;

  void Loading();
  void loadLevelScene(std::optional<float> progressOffset = std::nullopt);
  int GetStateCount() const { return 2; }
  engine::Routine LoadAudio();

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
