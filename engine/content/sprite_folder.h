#pragma once
// A resource folder of pictures: every PNG directly under sprites/FOLDER, as whole-picture
// sprites named by their file names without the extension, in file-name order (so the order is
// the same on every machine and from the archive as from the folder).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/texture.h"

namespace engine {

class ContentStore;

// Empty when the folder is missing or holds no pictures; a picture that cannot be read throws
// the store's error, which names the file.
std::vector<std::shared_ptr<Sprite>> loadSpriteFolder(ContentStore& store, std::string_view folder);

}  // namespace engine
