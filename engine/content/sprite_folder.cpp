/*
 * Turns a content listing into sprites: each PNG name becomes a texture request to the store, then
 * a sprite over that texture's full size.
 */
#include "engine/content/sprite_folder.h"

#include <string>

#include "engine/content/content_store.h"

namespace engine {

std::vector<std::shared_ptr<Sprite>> loadSpriteFolder(ContentStore& store, std::string_view folder) {
  std::vector<std::shared_ptr<Sprite>> out;
  std::string base = "sprites/" + std::string(folder);
  for (const std::string& file : store.files().list(base)) {
    // The size test guards the subtraction, which would wrap below four characters, and drops a
    // bare ".png", whose stem would be empty.
    if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".png") != 0) continue;
    std::string stem = file.substr(0, file.size() - 4);
    std::shared_ptr<Texture> texture = store.texture(std::string(folder) + "/" + stem);
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    out.push_back(std::make_shared<Sprite>(stem, texture, whole, Vec2{0.5f, 0.5f}));
  }
  return out;
}

}  // namespace engine
