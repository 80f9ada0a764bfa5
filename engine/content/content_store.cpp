#include "engine/content/content_store.h"

#include <stdexcept>

#include "engine/scene/engine.h"

namespace engine {

std::filesystem::path ContentStore::resolve(std::string_view relative) const {
  std::filesystem::path rel(relative);
  if (rel.is_absolute()) throw std::runtime_error("content path must be relative: " + std::string(relative));
  for (const auto& part : rel) {
    if (part == "..") throw std::runtime_error("content path leaves the content folder: " + std::string(relative));
  }
  return root_ / rel;
}

std::shared_ptr<Texture> ContentStore::texture(const std::string& name) {
  return cached<Texture>(name, [&] { return loadTexture(resolve("sprites/" + name + ".png")); });
}

std::shared_ptr<Sprite> ContentStore::sprite(const std::string& name) {
  return cached<Sprite>(name, [&] { return Sprite::wholeTexture(texture(name)); });
}

std::shared_ptr<Sprite> AssetTraits<Sprite>::load(Engine& engine, const std::string& name) {
  return engine.content().sprite(name);
}

std::shared_ptr<Texture> AssetTraits<Texture>::load(Engine& engine, const std::string& name) {
  return engine.content().texture(name);
}

}  // namespace engine
