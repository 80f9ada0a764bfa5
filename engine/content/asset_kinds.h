#pragma once
// Kinds of asset as the content store decodes them: registered by the subsystems that know the
// format, run on the store's workers.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class ContentFiles;

using AssetDecoder =
    std::function<std::shared_ptr<void>(const ContentFiles&, const std::string& file, const std::string& name)>;

// A catalog kind ("audio") and the type it decodes into.
struct AssetKind {
  std::type_index type = std::type_index(typeid(void));
  AssetDecoder decode;
};

// Assets that scene files name by a plain name: FOLDER/NAME.EXT for the first extension found.
struct NamedAssetKind {
  std::string folder;
  std::vector<std::string> extensions;
  std::type_index type;
  AssetDecoder decode;
  // Names a scene's build uses whatever its files say (the content's fonts), read on a worker.
  std::function<std::vector<std::string>(const ContentFiles&)> alwaysNamed{};
};

// One named asset decoded ahead of a build, for the by-name cache of its type.
struct NamedAsset {
  std::type_index type = std::type_index(typeid(void));
  std::string name;
  std::shared_ptr<void> asset;
};

}  // namespace engine
