#include "engine/content/content_store.h"

#include <stdexcept>

#include "engine/scene/engine.h"

namespace engine {

ContentStore::ContentStore(std::vector<std::filesystem::path> sources)
    : root_(sources.empty() ? std::filesystem::path() : sources.front()), files_(std::move(sources)) {}

std::shared_ptr<Texture> ContentStore::texture(const std::string& name) {
  return cached<Texture>(name, [&] {
    std::string file = resolve("sprites/" + name + ".png");
    return decodeTexture(files_.read(file), name, files_.describe(file));
  });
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
