#include "engine/ui/font_asset.h"

#include <stdexcept>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace engine::ui {

FontData FontAsset::contentDefault(Engine& engine) { return AssetTraits<FontAsset>::load(engine, "default")->data(); }

}  // namespace engine::ui

namespace engine {

std::shared_ptr<ui::FontAsset> AssetTraits<ui::FontAsset>::load(Engine& engine, const std::string& name) {
  return engine.content().cached<ui::FontAsset>(name, [&]() -> std::shared_ptr<ui::FontAsset> {
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
      std::string p = engine.content().resolve("fonts/" + name + ext);
      if (engine.content().files().exists(p)) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(engine.content().files().read(p));
        return std::make_shared<ui::FontAsset>(name, engine.content().files().describe(p), std::move(bytes));
      }
    }
    if (name == "default") return AssetTraits<ui::FontAsset>::load(engine, ui::FontAsset::kDefaultFont);
    throw std::runtime_error("no font named " + name + " in " + (engine.content().root() / "fonts").string());
  });
}

}  // namespace engine
