#include "engine/scene/staged_scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/engine.h"
#include "engine/scene/scene_loader.h"

namespace engine {

EngineStagedScene::EngineStagedScene(Engine& engine, const std::string& name, const SceneDocument& doc)
    : engine_(&engine), scene_(std::make_unique<Scene>()) {
  scene_->name = name;
  scene_->handle = engine.nextSceneHandle_++;
  build_ = std::make_unique<SceneBuild>(engine, doc, *scene_, nullptr);
  engine.staging_.push_back(this);
}

EngineStagedScene::~EngineStagedScene() {
  if (!engine_) return;
  build_.reset();  // frees what it built unless it was swapped in
  std::erase(engine_->staging_, this);
}

void EngineStagedScene::abandon() {
  if (!engine_) return;
  build_.reset();
  std::erase(engine_->staging_, this);
  engine_ = nullptr;
}

bool EngineStagedScene::build(std::size_t& budget) {
  if (!engine_ || !build_) throw std::logic_error("a staged scene built after its swap or its engine");
  return build_->step(budget);
}

int EngineStagedScene::swapIn() {
  if (!engine_ || !build_ || !build_->isDone()) throw std::logic_error("a staged scene swapped in before it was built");
  Engine& e = *engine_;
  std::vector<SceneObject*> built = build_->take();
  build_.reset();
  e.unloadNonPersistentScenes();
  std::erase_if(e.scenes_, [](auto& s) { return !s->persistent && s->roots.empty(); });
  e.scenes_.push_back(std::move(scene_));
  e.activeScene_ = e.scenes_.back().get();
  e.finishBuilding(built);
  return e.activeScene_->handle;
}

}  // namespace engine
