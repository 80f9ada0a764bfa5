#pragma once
// Text labels: a UTF-8 string drawn in a font, size, colour and alignment inside the rectangle.
#include <memory>
#include <string>

#include "engine/ui/font_asset.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<FontAsset> font;  // none: the game's default font
  int fontSize = 36;                // em height in canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;

  template <typename V>
  void fields(V& v) {
    Graphic::fields(v);
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("alignment", alignment);
  }
};

}  // namespace engine::ui

namespace engine {

template <>
struct EnumNames<ui::TextAnchor> {
  static constexpr std::pair<ui::TextAnchor, const char*> entries[] = {
      {ui::TextAnchor::UpperLeft, "UpperLeft"},     {ui::TextAnchor::UpperCenter, "UpperCenter"},
      {ui::TextAnchor::UpperRight, "UpperRight"},   {ui::TextAnchor::MiddleLeft, "MiddleLeft"},
      {ui::TextAnchor::MiddleCenter, "MiddleCenter"}, {ui::TextAnchor::MiddleRight, "MiddleRight"},
      {ui::TextAnchor::LowerLeft, "LowerLeft"},     {ui::TextAnchor::LowerCenter, "LowerCenter"},
      {ui::TextAnchor::LowerRight, "LowerRight"}};
};

}  // namespace engine
