#pragma once
// The content store: files of the content (a folder, a zip archive of it, or both), found by
// name and cached for the run.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/content/content_files.h"
#include "engine/content/texture.h"
#include "engine/scene/fields.h"

namespace engine {

class ContentStore {
 public:
  explicit ContentStore(std::vector<std::filesystem::path> sources);
  explicit ContentStore(std::filesystem::path root) : ContentStore(std::vector<std::filesystem::path>{std::move(root)}) {}

  // The first source: the content folder or archive that paths are written against.
  const std::filesystem::path& root() const { return root_; }
  ContentFiles& files() { return files_; }
  const ContentFiles& files() const { return files_; }
  // The content path of a relative name or of a path below a source; refuses names that would
  // leave the content ("..", absolute paths elsewhere).
  std::string resolve(const std::filesystem::path& relative) const { return files_.contentPath(relative); }

  // sprites/NAME.png, as a sprite covering the whole picture.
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
  ContentFiles files_;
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
