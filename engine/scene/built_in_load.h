#pragma once
// A built-in scene load spread over load frames (EngineConfig::spreadSceneLoads): its files read
// and decoded on the content's workers, then built a budget of objects a frame beside the running
// scene, then swapped in, each in a load frame of its own.
#include <future>
#include <memory>
#include <string>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"
#include "engine/scene/staged_scene.h"

namespace engine {

struct Engine::BuiltInLoad {
  enum class Stage { Gathering, Building, Built };
  std::string name;
  Stage stage = Stage::Gathering;
  std::shared_future<AheadGather> gathering;
  SceneDocument doc;  // kept until the swap, then let go on a worker
  std::unique_ptr<EngineStagedScene> staged;
  // Asked for by a frame (Engine::loadScene), whose end waits for the swap; not when asked for
  // between frames (startSceneLoad).
  bool endsFrame = false;
};

}  // namespace engine
