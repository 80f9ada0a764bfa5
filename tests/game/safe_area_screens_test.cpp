// Every screen on the screens of real phones: from a 3:4 tablet to a 9:21 phone, with a cut-out at
// the top and a gesture bar at the bottom, every button and label that shows lies whole inside
// the safe area, and no two buttons of a page cover each other.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/screen_orientation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"
#include "game/ui/result_panel.h"
#include "game_harness.h"

namespace game::testing {
namespace {

struct Shape {
  const char* name;
  int width, height, cutout, gestureBar;
};

engine::Rect onScreen(engine::ui::RectTransform& rt) {
  engine::ui::CanvasCamera cam = rt.canvas()->camera();
  std::array<engine::Vec3, 4> c = rt.worldCorners();
  engine::Vec3 lo = cam.worldToScreenPoint(c[0]), hi = cam.worldToScreenPoint(c[2]);
  return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

// What is wrong with the screen as it shows now, one line each.
std::vector<std::string> outsideTheSafeArea(engine::Engine& e, const Shape& s) {
  std::vector<std::string> out;
  const float tolerance = 0.5f;
  engine::Rect safe{0, static_cast<float>(s.gestureBar), static_cast<float>(s.width),
                    static_cast<float>(s.height - s.cutout - s.gestureBar)};
  std::vector<std::pair<std::string, engine::Rect>> buttons;
  auto check = [&](engine::SceneObject& o, const char* what) {
    // The model group button waits off-screen for its copies.
    if (o.path().find("/Templates/") != std::string::npos) return;
    auto* rt = o.getComponent<engine::ui::RectTransform>();
    if (!rt || !rt->canvas()) return;
    engine::Rect r = onScreen(*rt);
    if (r.x < safe.x - tolerance || r.y < safe.y - tolerance || r.xMax() > safe.xMax() + tolerance ||
        r.yMax() > safe.yMax() + tolerance)
      out.push_back(std::string(what) + " " + o.path() + " at (" + std::to_string(r.x) + ", " + std::to_string(r.y) +
                    ") to (" + std::to_string(r.xMax()) + ", " + std::to_string(r.yMax()) + ")");
    if (std::string(what) == "button") buttons.push_back({o.path(), r});
  };
  for (auto* b : e.findObjectsOfType<engine::ui::Button>()) check(b->object(), "button");
  for (auto* t : e.findObjectsOfType<engine::ui::Text>())
    if (!t->text.empty()) check(t->object(), "label");
  for (std::size_t i = 0; i < buttons.size(); ++i)
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      // A panel covers the page under it; buttons of one page must not cover each other.
      auto page = [](const std::string& path) { return path.substr(0, path.find('/', std::string("/Canvas/").size())); };
      if (page(buttons[i].first) != page(buttons[j].first)) continue;
      engine::Rect a = buttons[i].second, b = buttons[j].second;
      bool overlap = a.x < b.xMax() - 1 && b.x < a.xMax() - 1 && a.y < b.yMax() - 1 && b.y < a.yMax() - 1;
      if (overlap) out.push_back("buttons " + buttons[i].first + " and " + buttons[j].first + " overlap");
    }
  return out;
}

TEST(SafeAreaScreens, EveryButtonAndLabelOfEveryScreenStaysInsideTheSafeArea) {
  const Shape shapes[] = {{"3:4 tablet", 720, 960, 28, 20},
                          {"9:16 phone", 540, 960, 36, 20},
                          {"9:21 phone", 412, 960, 44, 20},
                          {"9:21 phone, deep notch", 1080, 2520, 160, 60}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    GameHarness h;
    engine::Engine& e = h.e();
    e.input().screenWidth = s.width;
    e.input().screenHeight = s.height;
    auto& screen = e.statics<engine::ScreenSettings>();
    screen.portrait = engine::PortraitAspects::phones();
    screen.safeArea = {static_cast<float>(s.cutout) / s.height, static_cast<float>(s.gestureBar) / s.height};
    h.boot();
    h.seconds(1);
    auto* flow = e.findObjectOfType<GameManager_ZAP>();
    ASSERT_NE(flow, nullptr);
    auto see = [&](const char* screenName) {
      h.frames(2);
      for (const std::string& fault : outsideTheSafeArea(e, s)) ADD_FAILURE() << screenName << ": " << fault;
    };
    auto emit = [&](const char* event) { EventManager_ZAP::Instance().Emit(event, {}); };
    see("the level page");
    emit(EventName::OPEN_SETTING_PANEL);
    see("the settings over the level page");
    emit(EventName::CLOSE_SETTING_PANEL);
    emit(EventName::CHOOSE_LEVEL);
    h.seconds(0.5);
    see("a level");
    emit(EventName::OPEN_SETTING_PANEL);
    see("the settings over a level");
    emit(EventName::CLOSE_SETTING_PANEL);
    for (const std::string& role : std::vector<std::string>(DataManager_ZAP::Instance().curLevelRoles))
      flow->roleGotHit(role);
    h.seconds(3.5);
    ASSERT_TRUE(flow->resultPanel->object().activeInHierarchy());
    see("the result panel");
  }
}

}  // namespace
}  // namespace game::testing
