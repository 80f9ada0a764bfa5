#pragma once
// A font as the canvas refers to it: a name and the font file it stands for. The renderer opens
// the file; the canvas only keeps the choice.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/fields.h"

namespace engine::ui {

class FontAsset {
 public:
  FontAsset(std::string name, std::filesystem::path file) : name_(std::move(name)), file_(std::move(file)) {}
  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }

  // The game's default font: WenQuanYi Micro Hei as Debian installs it (Latin and CJK).
  static std::filesystem::path defaultFile();

 private:
  std::string name_;
  std::filesystem::path file_;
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
