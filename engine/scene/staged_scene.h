#pragma once
// A scene built a part at a time into a scene of its own, beside the scenes that run, and then
// swapped in (single mode): a scene load spread over frames. Nothing of it wakes before the swap.
#include <memory>
#include <string>

#include "engine/content/scene_sink.h"

namespace engine {

class Engine;
class SceneBuild;
struct Scene;

class EngineStagedScene final : public StagedScene {
 public:
  // Throws SceneFileError when the document is not a scene or prefab at all.
  EngineStagedScene(Engine& engine, const std::string& name, const SceneDocument& doc);
  ~EngineStagedScene() override;

  bool build(std::size_t& budget) override;
  int swapIn() override;

  // Its engine is going: what it built goes now, and it does nothing from then on.
  void abandon();

 private:
  Engine* engine_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<SceneBuild> build_;
};

}  // namespace engine
