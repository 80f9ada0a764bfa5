#include "engine/scene/built_in_load.h"

#include "engine/scene/scene_loader.h"

namespace engine {

void Engine::beginBuiltInLoad(const std::string& name) {
  // The scene file itself is small: read here, so that a missing or broken one is told now.
  SceneDocument doc = SceneLoader::parse(*this, scenePath(name));
  auto load = std::make_unique<BuiltInLoad>();
  load->name = name;
  load->gathering = content_->startGatherAhead(std::move(doc));
  builtInLoad_ = std::move(load);
}

void Engine::stepBuiltInLoad() {
  BuiltInLoad& load = *builtInLoad_;
  try {
    switch (load.stage) {
      case BuiltInLoad::Stage::Gathering:
        // The main thread never waits on a worker: a load frame with nothing arrived is short.
        if (!isReady(load.gathering)) return;
        load.doc = content_->finishGatherAhead(load.gathering.get());
        load.gathering = {};
        load.staged = std::make_unique<EngineStagedScene>(*this, load.name, load.doc);
        load.stage = BuiltInLoad::Stage::Building;
        return;
      case BuiltInLoad::Stage::Building: {
        std::size_t budget = content_->sceneBuildBudget();
        if (load.staged->build(budget)) load.stage = BuiltInLoad::Stage::Built;
        return;
      }
      case BuiltInLoad::Stage::Built:
        load.staged->swapIn();
        break;
    }
  } catch (const std::exception& e) {
    // As a load whole at the scene-load point: the error is logged and the scenes stay.
    log_.error(e.what());
  }
  std::unique_ptr<BuiltInLoad> done = std::move(builtInLoad_);
  done->staged.reset();
  content_->letGo(std::move(done->doc));
}

}  // namespace engine
