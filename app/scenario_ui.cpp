// The interface commands of the scenario runner:
//   press /PATH    press and release the button at PATH: its bindings run as a player's tap runs them
//   text /PATH     [D] text /PATH = "..."   the text of the label at PATH
//   sprite /PATH   [D] sprite /PATH = NAME  the sprite of the image at PATH, or none (with the
//                  picture it comes from when that is named otherwise); for a button with no
//                  image of its own, its highlighted, pressed and disabled sprites
//   translate /PATH  [D] translate /PATH text="..." font=NAME  the label's text and the font it
//                  is drawn in (its own, else the content's default font; "system" without one)
#include "app/scenario.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/content_fonts.h"
#include "engine/ui/text.h"

namespace app {

namespace {

template <typename T>
T& componentAt(ScenarioSession& s, const std::vector<std::string>& a, const char* usage, const char* what) {
  if (a.size() != 1) throw ScenarioError(std::string("usage: ") + usage);
  engine::SceneObject& o = s.objectAt(a[0]);
  T* c = o.getComponent<T>();
  if (!c) throw ScenarioError(std::string("no ") + what + " at " + a[0]);
  return *c;
}

// A sprite by its name, and the picture it is cut from when that is named otherwise (a
// replacement from a resource folder: "btn_next from chinese/UI 2.0/2.0/btn_next").
std::string spriteName(const std::shared_ptr<engine::Sprite>& sprite) {
  if (!sprite) return "none";
  const auto& texture = sprite->texture();
  if (texture && texture->name() != sprite->name()) return sprite->name() + " from " + texture->name();
  return sprite->name();
}

}  // namespace

void addUiCommands(CommandTable& t) {
  t["press"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    auto& button = componentAt<engine::ui::Button>(s, a, "press /PATH", "button");
    // A finger cannot reach what is not on screen; that is a mistake in the script.
    if (!button.isActiveAndEnabled()) throw ScenarioError("the button at " + a[0] + " is not active");
    // A button that is not interactable takes the tap and does nothing, as on screen.
    s.engine().guarded([&] { button.tap(); });
  };
  t["text"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    auto& label = componentAt<engine::ui::Text>(s, a, "text /PATH", "text label");
    s.print("text " + a[0] + " = \"" + label.text + "\"");
  };
  t["translate"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    auto& label = componentAt<engine::ui::Text>(s, a, "translate /PATH", "text label");
    const engine::ui::FontAsset* font = engine::ui::ContentFonts::of(s.engine()).drawnWith(label.font);
    s.print("translate " + a[0] + " text=\"" + label.text + "\" font=" + (font ? font->name() : std::string("system")));
  };
  t["sprite"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() == 1) {
      engine::SceneObject& o = s.objectAt(a[0]);
      auto* button = o.getComponent<engine::ui::Button>();
      if (button && !o.getComponent<engine::ui::Image>()) {
        s.print("sprite " + a[0] + " highlighted=" + spriteName(button->highlightedSprite) + " pressed=" +
                spriteName(button->pressedSprite) + " disabled=" + spriteName(button->disabledSprite));
        return;
      }
    }
    auto& image = componentAt<engine::ui::Image>(s, a, "sprite /PATH", "image");
    s.print("sprite " + a[0] + " = " + spriteName(image.sprite));
  };
}

}  // namespace app
