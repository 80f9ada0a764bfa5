/*
 * Sends touches at pixel positions to small canvases built from JSON and checks which button
 * operations run, in what order, and how the button looks meanwhile. UiWorld holds the engine, the
 * captured log and the list of calls that its Probe components record. A press starts where a
 * touch begins and runs the button's bindings only if the touch ends over that same button. The
 * calls and the log pile up, so a test clears them before its next gesture. The last tests cover
 * binding errors, state visuals and cloned buttons.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "ui_test_support.h"

using namespace engine;
using namespace engine::ui;
using engine::ui::testing::UiWorld;
using Lines = std::vector<std::string>;

namespace {

// The name is the only thing that tells these sprites apart, so the tests can ask which one is
// shown.
std::shared_ptr<Sprite> sprite(const std::string& name) {
  return std::make_shared<Sprite>(name, std::make_shared<Texture>(name, 8, 8), Rect{0, 0, 8, 8}, Vec2{0.5f, 0.5f});
}

// Screen and canvas coincide (1080 x 1920, scale 1): canvas (x, y) is pixel (x + 540, y + 960).
struct PointerTest : ::testing::Test {
  UiWorld w;
  void SetUp() override {
    // In pixels Go spans x 440 to 640 and Over x 590 to 790, both y 910 to 1010, so they overlap
    // from 590 to 640. Shield has an Image but no Button; Below is a Button without an Image.
    w.build(R"({"objects": [
      {"name": "Probe", "components": [{"type": "Probe", "label": "p"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Go", "components": [
           {"type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [0, 0]},
           {"type": "Image"},
           {"type": "Button", "onClick": [
              {"target": "/Probe", "component": "Probe", "operation": "Say", "argument": "go"},
              {"target": "/Probe", "component": "Probe", "operation": "Ping"}]}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [100, 40]}, {"type": "Text", "text": "Go"}]}]},
        {"name": "Over", "components": [
           {"type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [150, 0]},
           {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "/Probe", "component": "Probe", "operation": "Say", "argument": "over"}]}]},
        {"name": "Shield", "components": [
           {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-300, 0]},
           {"type": "Image"}]},
        {"name": "Below", "components": [
           {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-300, 300]},
           {"type": "Button", "onClick": [{"target": "/Probe", "component": "Probe", "operation": "Say", "argument": "below"}]}]}
      ]}]})");
    // The shield sits over a button moved under it.
    w.at("/Canvas/Below").transform().setSiblingIndex(2);
    // Index 2 places Below before Shield among the siblings, and later siblings lie on top. Both
    // now cover x 190 to 290, so a touch there meets Shield first.
    w.get<RectTransform>("/Canvas/Below").setAnchoredPosition({-300, 0});
  }
  Button& go() { return w.get<Button>("/Canvas/Go"); }
};

TEST_F(PointerTest, PressAndReleaseOverAButtonRunItsBindingsInOrder) {
  w.touch(TouchPhase::Began, 540 - 50, 960);
  EXPECT_TRUE(w.calls().empty()) << "nothing runs before the release";
  EXPECT_EQ(go().state(), ButtonState::Pressed);
  // A finger held still keeps its press, so the release that follows still counts.
  w.touch(TouchPhase::Stationary, 540 - 50, 960);
  w.touch(TouchPhase::Ended, 540 - 50, 960);
  EXPECT_EQ(w.calls(), (Lines{"p: Say go", "p: Ping"}));
  EXPECT_EQ(go().state(), ButtonState::Normal);

  // A touch on the label belongs to its button.
  w.calls().clear();
  // Canvas x 75 lies within Go, which reaches to 100, and within Over, which starts at 50.
  w.tap(540 + 75, 960 + 10);
  EXPECT_EQ(w.calls(), (Lines{"p: Say over"})) << "the later sibling lies on top where both overlap";
  w.calls().clear();
  // Canvas (-40, 15) is inside the 100 x 40 label, which reaches 50 and 20 from its centre. The
  // label has no Button of its own, so the touch goes to its parent's.
  w.tap(540 - 40, 960 + 15);
  EXPECT_EQ(w.calls(), (Lines{"p: Say go", "p: Ping"}));
}

TEST_F(PointerTest, ReleasingAwayFromTheButtonOrOnAnotherRunsNothing) {
  // Pixel (490, 960) is on Go, (700, 960) on Over, (240, 960) on Shield above Below, and (100,
  // 100) on none of them. Leaving the button does not end a press: dragged off and back, it still
  // fires, even at another point of the button. A cancelled touch does not fire, although it is
  // still over the button.
  struct Case {
    const char* name;
    std::vector<std::pair<TouchPhase, Vec2>> steps;
    Lines want;
  } cases[] = {
      {"released outside", {{TouchPhase::Began, {490, 960}}, {TouchPhase::Ended, {490, 1500}}}, {}},
      {"released on another button", {{TouchPhase::Began, {490, 960}}, {TouchPhase::Ended, {700, 960}}}, {}},
      {"cancelled", {{TouchPhase::Began, {490, 960}}, {TouchPhase::Canceled, {490, 960}}}, {}},
      {"dragged off and back", {{TouchPhase::Began, {490, 960}}, {TouchPhase::Moved, {490, 1500}}, {TouchPhase::Moved, {480, 950}}, {TouchPhase::Ended, {480, 950}}},
       {"p: Say go", "p: Ping"}},
      {"began elsewhere, ended over it", {{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {490, 960}}, {TouchPhase::Ended, {490, 960}}}, {}},
      {"began under the shield", {{TouchPhase::Began, {240, 960}}, {TouchPhase::Ended, {240, 960}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.calls().clear();
    for (auto& [phase, p] : c.steps) w.touch(phase, p.x, p.y);
    EXPECT_EQ(w.calls(), c.want);
    // All cases share one world, so a press or highlight left behind would spoil the next one.
    EXPECT_EQ(go().state(), ButtonState::Normal);
  }
}

TEST_F(PointerTest, DraggingOffShowsNormalAndAPassingFingerHighlights) {
  w.touch(TouchPhase::Began, 490, 960);
  w.touch(TouchPhase::Moved, 490, 1500);
  // The press is still held here, but the button shows it only while the finger is over it.
  EXPECT_EQ(go().state(), ButtonState::Normal);
  w.touch(TouchPhase::Ended, 490, 1500);

  w.touch(TouchPhase::Began, 100, 100);
  w.touch(TouchPhase::Moved, 490, 960);
  // This touch began on empty canvas, so it can highlight the button but not press it.
  EXPECT_EQ(go().state(), ButtonState::Highlighted);
  w.touch(TouchPhase::Moved, 100, 100);
  EXPECT_EQ(go().state(), ButtonState::Normal);
  w.touch(TouchPhase::Ended, 100, 100);
}

TEST_F(PointerTest, OnlyTheFramesFirstTouchCounts) {
  Touch first{.fingerId = 0, .position = {100, 100}, .phase = TouchPhase::Began, .deltaPosition = {}};
  Touch second{.fingerId = 1, .position = {490, 960}, .phase = TouchPhase::Began, .deltaPosition = {}};
  // Both touches are queued before a single frame, the one on empty canvas first, so the one on Go
  // is passed over and presses nothing.
  w.e->input().queueTouch(first);
  w.e->input().queueTouch(second);
  w.e->frame(1.0 / 60);
  EXPECT_EQ(w.e->system<UiSystem>()->pressedButton(), nullptr);
  // Finger 1 is now the first touch of its frame and ends over Go, yet it runs nothing because no
  // press was ever begun with it.
  second.phase = TouchPhase::Ended;
  w.e->input().queueTouch(second);
  w.e->frame(1.0 / 60);
  EXPECT_TRUE(w.calls().empty());
}

TEST_F(PointerTest, ANonInteractableOrInactiveButtonTakesTheTouchAndRunsNothing) {
  go().setInteractable(false);
  w.tap(490, 960);
  EXPECT_TRUE(w.calls().empty());
  EXPECT_EQ(go().state(), ButtonState::Disabled);
  go().setInteractable(true);
  w.at("/Canvas/Go").setActive(false);
  // Pixel 490 is left of Over, which starts at 590, so with Go gone no other button is under the
  // finger.
  w.tap(490, 960);
  EXPECT_TRUE(w.calls().empty()) << "an inactive button is not there to be hit";
  w.at("/Canvas/Go").setActive(true);
  w.tap(490, 960);
  EXPECT_EQ(w.calls(), (Lines{"p: Say go", "p: Ping"}));
}

TEST_F(PointerTest, AFailingBindingIsLoggedStopsTheRestAndTheNextPressWorks) {
  // The list becomes Say, Fail, Ping, NoSuchOperation. Fail throws, so Ping and the unknown
  // operation are not reached on the first tap.
  go().onClick.insert(go().onClick.begin() + 1, ButtonBinding{&w.at("/Probe"), "Probe", "Fail", ""});
  // A binding added in code is not checked here; its unknown name shows only when it is run. The
  // same mistake in a scene file is refused at load.
  go().onClick.push_back(ButtonBinding{&w.at("/Probe"), "Probe", "NoSuchOperation", ""});
  w.tap(490, 960);
  EXPECT_EQ(w.calls(), (Lines{"p: Say go"}));
  EXPECT_TRUE(w.log.contains(LogLevel::Error, "probe p failed"));
  // The press must be released even though a binding threw, or the next tap would start from a
  // stale one.
  EXPECT_EQ(w.e->system<UiSystem>()->pressedButton(), nullptr);

  // Takes Fail out again, leaving Say, Ping, NoSuchOperation: the first two now run and the last
  // is logged.
  go().onClick.erase(go().onClick.begin() + 1);
  w.calls().clear();
  w.log.clear();
  w.tap(490, 960);
  EXPECT_EQ(w.calls(), (Lines{"p: Say go", "p: Ping"}));
  EXPECT_TRUE(w.log.contains(LogLevel::Error, "Probe has no operation NoSuchOperation"));
}

TEST(ButtonBindings, NameTheirTargetAndComponentInTheError) {
  UiWorld w;
  // The type Probe and its operation Ping both exist, so the scene loads. That /Canvas carries no
  // Probe comes out only when the button is pressed.
  w.build(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "B", "components": [{"type": "RectTransform"},
        {"type": "Button", "onClick": [{"target": "/Canvas", "component": "Probe", "operation": "Ping"}]}]}]}]})");
  w.tap(540, 960);
  EXPECT_TRUE(w.log.contains(LogLevel::Error, "button /Canvas/B, binding 0: /Canvas has no Probe"));
}

TEST(ButtonBindings, AMisspeltTypeOrOperationIsRefusedWhenTheSceneLoads) {
  struct Case {
    const char* binding;
    const char* error;
  } cases[] = {
      {R"({"target": "/Canvas", "component": "Probe", "operation": "Pnig"})",
       "inline.json: /Canvas/B: Button: field 'onClick[1].operation': Probe has no operation 'Pnig'"},
      {R"({"target": "/Canvas", "component": "Prboe", "operation": "Ping"})",
       "inline.json: /Canvas/B: Button: field 'onClick[1].component': unknown component type 'Prboe'"},
  };
  for (const Case& c : cases) {
    UiWorld w;
    try {
      // The first binding is valid, so the error must point at index 1, counted from 0. The canvas
      // does have a Probe here, which leaves the misspelling as the only fault.
      w.build(std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "Probe"}], "children": [
          {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Button", "onClick": [
            {"target": "/Canvas", "component": "Probe", "operation": "Ping"}, )") + c.binding + "]}]}]}]}");
      ADD_FAILURE() << "accepted " << c.binding;
    } catch (const SceneFileError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_EQ(w.e->findPath("/Canvas"), nullptr) << "nothing of the file is left";
  }
}

TEST(ButtonTransitions, TintOrSwapTheTargetGraphicByState) {
  UiWorld w;
  // Tint names no targetGraphic and tints the Image on its own object; Swap names its own by path.
  // Their centres are at pixels 340 and 740.
  w.build(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Tint", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0]}, {"type": "Image", "color": "#ff0000"},
        {"type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1], "disabledColor": [1, 1, 1, 0.25]}]},
      {"name": "Swap", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0]}, {"type": "Image"},
        {"type": "Button", "transition": "SpriteSwap", "targetGraphic": "/Canvas/Swap"}]}]}]})");
  Image& tint = w.get<Image>("/Canvas/Tint");
  EXPECT_EQ(tint.displayColor(), (Color{1, 0, 0, 1}));
  w.touch(TouchPhase::Began, 340, 960);
  // The state's colour is multiplied into the image's, channel by channel: red (1, 0, 0, 1) times
  // (0.5, 0.5, 0.5, 1) is (0.5, 0, 0, 1). The disabled colour below changes only alpha, to 0.25.
  EXPECT_EQ(tint.displayColor(), (Color{0.5f, 0, 0, 1}));
  w.touch(TouchPhase::Ended, 340, 960);
  EXPECT_EQ(tint.displayColor(), (Color{1, 0, 0, 1}));
  w.get<Button>("/Canvas/Tint").setInteractable(false);
  EXPECT_EQ(tint.displayColor(), (Color{1, 0, 0, 0.25f}));
  EXPECT_EQ(tint.color, (Color{1, 0, 0, 1})) << "the authored colour is kept";

  Image& img = w.get<Image>("/Canvas/Swap");
  Button& swap = w.get<Button>("/Canvas/Swap");
  img.sprite = sprite("normal");
  swap.pressedSprite = sprite("pressed");
  swap.highlightedSprite = sprite("highlighted");
  swap.disabledSprite = sprite("disabled");
  w.touch(TouchPhase::Began, 740, 960);
  EXPECT_EQ(img.activeSprite()->name(), "pressed");
  EXPECT_EQ(img.sprite->name(), "normal") << "the sprite itself is not replaced";
  w.touch(TouchPhase::Ended, 740, 960);
  EXPECT_EQ(img.activeSprite()->name(), "normal");
  w.touch(TouchPhase::Began, 100, 100);
  // Begun on empty canvas, so Swap is highlighted and not pressed.
  w.touch(TouchPhase::Moved, 740, 960);
  EXPECT_EQ(img.activeSprite()->name(), "highlighted");
  w.touch(TouchPhase::Ended, 740, 960);
  swap.setInteractable(false);
  EXPECT_EQ(img.activeSprite()->name(), "disabled");
  swap.disabledSprite.reset();
  swap.setInteractable(false);
  EXPECT_EQ(img.activeSprite()->name(), "normal") << "a state without its sprite shows the image's own";
}

TEST(ButtonClones, BindingsInsideACopyPointAtTheCopy) {
  UiWorld w;
  w.build(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Model", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0]}, {"type": "Probe", "label": "model"},
        {"type": "Button", "onClick": [{"target": "/Canvas/Model", "component": "Probe", "operation": "Ping"}]}]}]}]})");
  // The second argument is the parent. It puts the copy on the same canvas, where it can be
  // touched.
  SceneObject& copy = w.e->instantiate(w.at("/Canvas/Model"), &w.at("/Canvas").transform());
  // The copy starts with the label "model"; a new one is needed to tell whose Probe was called.
  copy.getComponent<engine::ui::testing::Probe>()->label = "copy";
  // Moved away from the model, which it would otherwise cover, to pixel x 840. The model stays at
  // 240, so each tap can reach only one of them.
  copy.getComponent<RectTransform>()->setAnchoredPosition({300, 0});
  w.tap(840, 960);
  w.tap(240, 960);
  // The binding named /Canvas/Model by path, yet the copy calls its own Probe: a target inside the
  // cloned object is redirected to the clone, and the model's binding is left as it was.
  EXPECT_EQ(w.calls(), (Lines{"copy: Ping", "model: Ping"}));
}

}  // namespace
