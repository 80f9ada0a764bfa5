#pragma once
// The fonts the content chooses for the whole canvas (content/fonts/fonts.json): "default" draws
// every label that names no font of its own, "fallback" every character a label's font has no
// glyph for, so no text shows the missing-glyph box. Without the file the renderer's default font
// (the content's, FontAsset::contentDefault) draws everything. Read once per run.
#include <memory>
#include <stdexcept>

#include "engine/ui/font_asset.h"

namespace engine {
class Engine;
}

namespace engine::ui {

struct ContentFontsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ContentFonts {
  static constexpr const char* kFile = "fonts/fonts.json";
  std::shared_ptr<FontAsset> main;      // none: the renderer's default font
  std::shared_ptr<FontAsset> fallback;  // none: no fallback

  // Throws ContentFontsError naming the file and the field when the file is malformed or
  // names a font the content does not have.
  static const ContentFonts& of(Engine& engine);
  // Has the content store read the fonts of the file ahead of a scene's build, on its workers.
  static void readAhead(Engine& engine);
  // The font a label of this font is drawn in.
  const FontAsset* drawnWith(const std::shared_ptr<FontAsset>& labelFont) const {
    return labelFont ? labelFont.get() : main.get();
  }
};

}  // namespace engine::ui
