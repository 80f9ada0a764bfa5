#include "engine/ui/content_fonts.h"

#include <nlohmann/json.hpp>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace engine::ui {

namespace {

std::shared_ptr<FontAsset> named(Engine& engine, const nlohmann::json& doc, const char* field, const std::string& file) {
  auto it = doc.find(field);
  if (it == doc.end()) return nullptr;
  if (!it->is_string()) throw ContentFontsError(file + ": field " + field + ": expected a font name");
  try {
    return AssetTraits<FontAsset>::load(engine, it->get<std::string>());
  } catch (const std::exception& e) {
    throw ContentFontsError(file + ": field " + field + ": " + e.what());
  }
}

// The run's choice, read on first use; asked for every frame, so found without allocating.
struct ContentFontsSlot {
  std::shared_ptr<const ContentFonts> fonts;
};

}  // namespace

void ContentFonts::readAhead(Engine& engine) {
  // The font files are the largest a first build reads (megabytes, inflated from the archive):
  // read on the workers with the scene's other files.
  engine.content().addAheadAssets<FontAsset>(
      "fonts", {".ttf", ".otf", ".ttc"},
      [](const ContentFiles& files, const std::string& file, const std::string& name) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(files.read(file));
        return std::shared_ptr<void>(std::make_shared<FontAsset>(name, files.describe(file), std::move(bytes)));
      },
      [](const ContentFiles& files) {
        std::vector<std::string> names{FontAsset::kDefaultFont};
        if (!files.exists(kFile)) return names;
        nlohmann::json doc = nlohmann::json::parse(files.readText(kFile), nullptr, false);
        if (!doc.is_object()) return names;
        for (const char* field : {"default", "fallback"})
          if (auto it = doc.find(field); it != doc.end() && it->is_string()) names.push_back(it->get<std::string>());
        return names;
      });
}

const ContentFonts& ContentFonts::of(Engine& engine) {
  ContentFontsSlot& slot = engine.statics<ContentFontsSlot>();
  if (slot.fonts) return *slot.fonts;
  auto fonts = std::make_shared<ContentFonts>();
  const ContentFiles& files = engine.content().files();
  if (files.exists(kFile)) {
    std::string file = files.describe(kFile);
    // With exceptions turned off a syntax error comes back as a discarded value, so it can be
    // reported with the file's description.
    nlohmann::json doc = nlohmann::json::parse(files.readText(kFile), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw ContentFontsError(file + ": not a JSON object");
    fonts->main = named(engine, doc, "default", file);
    fonts->fallback = named(engine, doc, "fallback", file);
  }
  slot.fonts = fonts;
  return *slot.fonts;
}

}  // namespace engine::ui
