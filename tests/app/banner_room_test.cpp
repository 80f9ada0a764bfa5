// The level page leaves the bottom strip to the banner: no button of it lies under the strip
// (nor off the top), on the reference screen and on a taller phone's, in both modes, and on the
// device screens with their gesture bars, where the banner sits above the bar.
#include <gtest/gtest.h>

#include "app/host_overlay.h"
#include "app/screen_shapes.h"
#include "engine/scene/field_overrides.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/game_harness.h"

namespace app::testing {
namespace {

void collectButtons(engine::SceneObject& o, std::vector<engine::ui::Button*>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* b = o.getComponent<engine::ui::Button>()) out.push_back(b);
  for (engine::Transform* c : o.transform().children()) collectButtons(c->object(), out);
}

TEST(BannerRoom, NoButtonOfTheLevelPageLiesUnderTheBannerStrip) {
  struct Market {
    const char* name;
    std::size_t buttons;  // at least: the group and the page's own (domestic mode adds two)
  };
  for (Market market : {Market{"EN", 6}, Market{"CN", 8}}) {
    struct Screen {
      engine::Vec2 size;
      ScreenShapeOptions shape;
    };
    std::vector<Screen> screens = {{{1080, 1920}, {}}, {{1080, 2340}, {}}, {{540, 960}, {}}};
    for (const DeviceProfile& d : deviceProfiles())
      screens.push_back({{static_cast<float>(d.width), static_cast<float>(d.height)}, d.shape()});
    for (const auto& [screen, shape] : screens) {
      SCOPED_TRACE(std::string(market.name) + " " + std::to_string(static_cast<int>(screen.x)) + "x" +
                   std::to_string(static_cast<int>(screen.y)));
      game::testing::GameHarness game;
      game.e().input().screenWidth = static_cast<int>(screen.x);
      game.e().input().screenHeight = static_cast<int>(screen.y);
      shape.applyTo(game.e().statics<engine::ScreenSettings>());
      engine::FieldOverrides::of(game.e()).set(game.e(), "ADManager", "Locale_area", market.name);
      engine::FieldOverrides::of(game.e()).set(game.e(), "ADManager", "hasMore", "true");
      game.boot();
      game.seconds(0.5);
      std::vector<engine::ui::Button*> buttons;
      collectButtons(game.at("/Canvas/LevelPage"), buttons);
      ASSERT_GE(buttons.size(), market.buttons);
      float stripTop = HostOverlay::bannerRect(screen, HostOverlay::bottomInset(game.e())).yMax();
      for (auto* b : buttons) {
        auto* rt = b->object().getComponent<engine::ui::RectTransform>();
        engine::ui::CanvasCamera cam = rt->canvas()->camera();
        EXPECT_GE(cam.worldToScreenPoint(rt->worldCorners()[0]).y, stripTop) << b->object().path();
        EXPECT_LE(cam.worldToScreenPoint(rt->worldCorners()[2]).y, screen.y) << b->object().path() << " is cut off";
      }
    }
  }
}

}  // namespace
}  // namespace app::testing
