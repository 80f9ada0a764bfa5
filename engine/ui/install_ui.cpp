#include "engine/ui/install_ui.h"

#include <memory>

#include "engine/scene/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_fonts.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/scroll_content.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void registerUiTypes(TypeRegistry& r) {
  // Buttons bind to this to open or close a part of a screen (a dialog's close button).
  r.add<RectTransform>("RectTransform").op("SetActive", [](RectTransform& t, const OpArgs& a) {
    t.object().setActive(a.boolOr(0, true));
  });
  r.add<Canvas>("Canvas");
  r.add<Graphic>("Graphic");
  r.add<Image, Graphic>("Image").op("SetNativeSize", &Image::setNativeSize);
  r.add<RawImage, Graphic>("RawImage");
  r.add<Text, Graphic>("Text").op("SetText", [](Text& t, const OpArgs& a) { t.text = a.strOr(0, ""); });
  r.add<Slider>("Slider").op("SetValue", [](Slider& s, const OpArgs& a) { s.setValue(a.floatOr(0, 0)); });
  r.add<Button>("Button")
      .op("Click", &Button::click)
      .op("SetInteractable", [](Button& b, const OpArgs& a) { b.setInteractable(a.boolOr(0, true)); });
  r.add<ScrollContent>("ScrollContent");
  r.add<SafeArea>("SafeArea");
}

void installUi(Engine& engine) {
  if (!engine.registry().find("RectTransform")) registerUiTypes(engine.registry());
  if (!engine.system<UiSystem>()) {
    engine.addSystem(std::make_unique<UiSystem>(engine));
    ContentFonts::readAhead(engine);
  }
}

}  // namespace engine::ui
