#pragma once
// The content store: files under the content folder, found by name and cached for the run.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/content/texture.h"
#include "engine/scene/fields.h"

namespace engine {

class ContentStore {
 public:
  explicit ContentStore(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  // A path below the root; refuses names that would leave it ("..", absolute paths).
  std::filesystem::path resolve(std::string_view relative) const;

  // content/sprites/NAME.png, as a sprite covering the whole picture.
  std::shared_ptr<Sprite> sprite(const std::string& name);
  std::shared_ptr<Texture> texture(const std::string& name);

  // A cache for other asset kinds (clips, fonts): one entry per name.
  template <typename A>
  std::shared_ptr<A> cached(const std::string& name, const std::function<std::shared_ptr<A>()>& load) {
    auto& slot = cache_[{std::type_index(typeid(A)), name}];
    if (!slot) slot = load();
    return std::static_pointer_cast<A>(slot);
  }

 private:
  std::filesystem::path root_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
};

template <>
struct AssetTraits<Sprite> {
  static std::shared_ptr<Sprite> load(Engine& engine, const std::string& name);
  static std::string name(const Sprite& s) { return s.name(); }
};

template <>
struct AssetTraits<Texture> {
  static std::shared_ptr<Texture> load(Engine& engine, const std::string& name);
  static std::string name(const Texture& t) { return t.name(); }
};

}  // namespace engine
