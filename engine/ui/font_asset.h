#pragma once
// A font as the canvas refers to it: a name and the font file it stands for. The renderer opens
// the file; the canvas only keeps the choice.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/font_data.h"
#include "engine/scene/fields.h"

namespace engine {
class Engine;
}

namespace engine::ui {

class FontAsset {
 public:
  // A font file on disk.
  FontAsset(std::string name, std::filesystem::path file) : name_(std::move(name)) {
    data_.key = file.string();
    data_.file = std::move(file);
  }
  // A font read from the content: `key` names the file, `bytes` are its contents.
  FontAsset(std::string name, std::string key, std::shared_ptr<const std::vector<std::uint8_t>> bytes)
      : name_(std::move(name)) {
    data_.key = std::move(key);
    data_.bytes = std::move(bytes);
  }
  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return data_.file; }
  const FontData& data() const { return data_; }

  // The font "default" stands for when the content has no fonts/default.*: the content's
  // WenQuanYi Micro Hei (Latin and CJK), never a file of the machine the game runs on.
  static constexpr const char* kDefaultFont = "wqy-microhei";
  // The content's default font as the renderer opens it. Throws std::runtime_error when the
  // content has none.
  static FontData contentDefault(Engine& engine);

 private:
  std::string name_;
  FontData data_;
};

}  // namespace engine::ui

namespace engine {

// content/fonts/NAME.ttf, .otf or .ttc; "default" is the game's default font.
template <>
struct AssetTraits<ui::FontAsset> {
  static std::shared_ptr<ui::FontAsset> load(Engine& engine, const std::string& name);
  static std::string name(const ui::FontAsset& f) { return f.name(); }
};

}  // namespace engine
