// Sprites and textures that scene fields name come from the run's content store.
#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace engine {

std::shared_ptr<Sprite> AssetTraits<Sprite>::load(Engine& engine, const std::string& name) {
  return engine.content().sprite(name);
}

std::shared_ptr<Texture> AssetTraits<Texture>::load(Engine& engine, const std::string& name) {
  return engine.content().texture(name);
}

}  // namespace engine
