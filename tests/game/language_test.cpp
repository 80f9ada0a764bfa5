// The language manager and its tags: what is translated in each mode, fonts, button sprite keys,
// language-bound visibility, and a host that cannot say its language.
#include <gtest/gtest.h>

#include <cstdint>

#include "ad_harness.h"
#include "engine/scene/field_overrides.h"
#include "game_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"
#include "game/localization/display_words.h"
#include "game/localization/language_config.h"
#include "game/localization/language_manager.h"
#include "game/localization/translate_tags.h"

namespace game::testing {
namespace {

// A test calls start before it uses manager, canvas or label, or sets up manager and canvas
// itself; until then both pointers are null.
class LanguageTest : public ::testing::Test {
 protected:
  // An ad manager in the given market, then a language manager with a font of its own.
  void start(const char* market, bool isChinese = false) {
    h.set("Locale_area", market);
    h.started();
    engine::SceneObject& o = h.e().createObject("LanguageManager");
    // The object stays inactive while isChinese and font are set, so both are in place when
    // activation wakes the manager.
    o.setActive(false);
    manager = &o.addComponent<LanguageManager>();
    manager->isChinese = isChinese;
    manager->font = std::make_shared<engine::ui::FontAsset>("cjk", "cjk.ttc");
    o.setActive(true);
    canvas = &h.e().createObject("Canvas");
  }
  engine::ui::Text& label(const std::string& text, bool active = true) {
    engine::SceneObject& o = h.e().createObject("Label", &canvas->transform());
    auto& t = o.addComponent<engine::ui::Text>();
    t.text = text;
    o.setActive(active);
    return t;
  }

  AdHarness h;
  LanguageManager* manager = nullptr;
  engine::SceneObject* canvas = nullptr;
};

TEST_F(LanguageTest, TheTableHasItsRowsAndTheFirstOfTwoEqualTextsWins) {
  const auto& rows = LanguageConfig::languageArray();
  // Stops the test on a wrong size, since the fixed indexes below would otherwise read past the
  // end.
  ASSERT_EQ(rows.size(), 155u);
  for (const auto& r : rows) EXPECT_EQ(r[0], "1.0");
  EXPECT_EQ(rows[6][2], "Top Girl");
  EXPECT_EQ(rows[49][2], "Top Girl");
  // Row 29 has Latin letters in column 1 and Chinese in column 2, the other way round from row
  // 154, so a column does not by itself tell the language.
  EXPECT_EQ(rows[29][1], "BG");
  EXPECT_EQ(rows[29][2], "加载");
  EXPECT_EQ(rows[154][2], "Sun Glasses");
  EXPECT_EQ(rows[154][1], "太阳眼镜");
}

TEST_F(LanguageTest, OutsideDomesticModeNothingChangesAndTheLineSaysTwoPlusTwo) {
  start("EN");
  engine::ui::Text& player = label("Player");
  // Clears the lines logged by the start, because the next check compares the whole list of info
  // lines.
  h.clear();
  manager->changeText();
  EXPECT_EQ(h.infoLines(), std::vector<std::string>{"2+2"});
  EXPECT_EQ(player.text, "Player");
  EXPECT_EQ(player.font, nullptr);
}

TEST_F(LanguageTest, InDomesticModeLabelsAreTranslatedInactiveOnesTooAndAllGetTheFont) {
  start("CN");
  engine::ui::Text& player = label("Player");
  // This label is both inactive and without a row. Its words stay, so the font checked below is
  // what shows that the pass reached it.
  engine::ui::Text& unknown = label("Knock them all down", false);
  engine::ui::Text& girl = label("Top Girl");
  engine::ui::Text& easy2 = label("Easy Room 2");
  h.clear();
  manager->changeText();
  // The first figure follows the market, 1 for CN and 2 for EN. The second follows the authored
  // language, 1 with isChinese set and 2 without.
  EXPECT_TRUE(h.logged("1+2"));
  EXPECT_EQ(player.text, "玩家");
  EXPECT_EQ(unknown.text, "Knock them all down") << "a text with no row keeps its words";
  EXPECT_EQ(girl.text, "时尚女孩") << "row 6, not row 49";
  EXPECT_EQ(easy2.text, "简单");
  for (auto* t : {&player, &unknown, &girl}) EXPECT_EQ(t->font, manager->font);
  // A second pass finds the texts in the display language already: they stay.
  manager->changeText();
  EXPECT_EQ(player.text, "玩家");
}

TEST_F(LanguageTest, AnInterfaceAuthoredInChineseInDomesticModeIsLeftAlone) {
  start("CN", /*isChinese=*/true);
  engine::ui::Text& text = label("玩家");
  engine::SceneObject& tagged = h.e().createObject("Tagged", &canvas->transform());
  // The tag is given its transstr before activation, so it never wakes without its words.
  tagged.setActive(false);
  auto& own = tagged.addComponent<engine::ui::Text>();
  own.text = "开始";
  tagged.addComponent<ItemTransalte>().transstr = "Start";
  tagged.setActive(true);
  h.clear();
  manager->changeText();
  // The tag may act in a frame of its own rather than in changeText; without this frame, unchanged
  // words would prove little.
  h.frames(1);
  EXPECT_TRUE(h.logged("1+1"));
  EXPECT_EQ(text.text, "玩家");
  EXPECT_EQ(own.text, "开始");
  EXPECT_EQ(LanguageManager::changeType(), LanguageManager::kChinese);
}

TEST_F(LanguageTest, ItemTransalteGivesItsOwnWordsAndFontInTheOtherLanguage) {
  start("CN");
  engine::SceneObject& tagged = h.e().createObject("Tagged", &canvas->transform());
  tagged.setActive(false);
  auto& own = tagged.addComponent<engine::ui::Text>();
  own.text = "Next";
  tagged.addComponent<ItemTransalte>().transstr = "下一关";
  tagged.setActive(true);
  // changeText is not called here: the tag sets its words and font by itself within one frame.
  h.frames(1);
  EXPECT_EQ(own.text, "下一关");
  EXPECT_EQ(own.font, manager->font);
}

TEST_F(LanguageTest, WordsFilledByTheGameTakeTheLanguageAndEveryPlaceOfTheNumber) {
  start("CN");
  engine::ui::Text& l = label("");
  // In the CN market the second pattern is chosen, and 7 replaces its {n}.
  showWords(l, "Level {n} ({n})", "第 {n} 关", "7");
  EXPECT_EQ(l.text, "第 7 关");
  EXPECT_EQ(l.font, manager->font);
  // A number that itself reads "{n}" is put in once, not again and again.
  showWords(l, "Level {n}", "", "{n}");
  EXPECT_EQ(l.text, "Level {n}");
  showWords(l, "{n}/{n}", "", "12");
  EXPECT_EQ(l.text, "12/12");
}

TEST_F(LanguageTest, ASpriteSwapButtonFindsItsReplacementsUnderNameWidthHeight) {
  start("CN");
  auto texture = std::make_shared<engine::Texture>("btn", 256, 128);
  // The key is built from the sprite's name and the size of its own rectangle, not of the 256 by
  // 128 texture: btn at 200 by 80 looks for btn_200_80.
  auto pressed = std::make_shared<engine::Sprite>("btn", texture, engine::Rect{0, 0, 200, 80}, engine::Vec2{0.5f, 0.5f});
  auto highlighted = std::make_shared<engine::Sprite>("glow", texture, engine::Rect{0, 0, 64, 32}, engine::Vec2{0.5f, 0.5f});
  auto replacement = std::make_shared<engine::Sprite>("btn_200_80", texture, engine::Rect{0, 0, 200, 80}, engine::Vec2{});
  manager->ht["btn_200_80"] = replacement;
  engine::SceneObject& o = h.e().createObject("Button", &canvas->transform());
  auto& button = o.addComponent<engine::ui::Button>();
  button.transition = engine::ui::ButtonTransition::SpriteSwap;
  button.pressedSprite = pressed;
  button.highlightedSprite = highlighted;
  manager->changeText();
  EXPECT_EQ(button.pressedSprite, replacement);
  EXPECT_EQ(button.highlightedSprite, highlighted) << "no glow_64_32 in the table of sprites";
  // A state that had no sprite stays empty instead of gaining one.
  EXPECT_EQ(button.disabledSprite, nullptr);

  // An image takes the replacement of the same name from the last folder's sprites.
  auto original = std::make_shared<engine::Sprite>("title", texture, engine::Rect{0, 0, 10, 10}, engine::Vec2{});
  auto chinese = std::make_shared<engine::Sprite>("title", texture, engine::Rect{0, 0, 12, 10}, engine::Vec2{});
  // Here the name alone decides: the replacement is 12 wide and the original 10, and it is still
  // taken.
  manager->spriteArr = {chinese};
  engine::SceneObject& pic = h.e().createObject("Picture", &canvas->transform());
  auto& image = pic.addComponent<engine::ui::Image>();
  image.sprite = original;
  manager->changeText();
  EXPECT_EQ(image.sprite, chinese);
}

TEST_F(LanguageTest, ChineseShowFollowsTheLanguageOnEveryActivation) {
  struct Case {
    const char* market;
    showType type;
    bool shown;
  };
  for (Case c : {Case{"CN", showType::english_show, false}, Case{"EN", showType::english_show, true},
                 Case{"CN", showType::chinese_show, true}, Case{"EN", showType::chinese_show, false}}) {
    // Each case gets its own engine and ad manager, so the market of one case cannot decide the
    // next.
    AdHarness fresh;
    fresh.set("Locale_area", c.market);
    fresh.started();
    fresh.e().createObject("LanguageManager").addComponent<LanguageManager>();
    engine::SceneObject& o = fresh.e().createObject("OnlyIn");
    // chinaShow is set while the object is inactive, because the choice is made on activation.
    o.setActive(false);
    o.addComponent<Chinese_show>().chinaShow = c.type;
    o.setActive(true);
    fresh.frames(1);
    EXPECT_EQ(o.activeSelf(), c.shown) << c.market << " " << static_cast<int>(c.type);
    o.setActive(false);
    // The choice is made inside the activation itself: no frame runs before the check, and an
    // object in the wrong language is already inactive again.
    o.setActive(true);
    EXPECT_EQ(o.activeSelf(), c.shown) << "again on re-activation, " << c.market;
  }
}

TEST_F(LanguageTest, AHostThatCannotSayItsLanguageStopsTheCreationButTextsAreStillTranslated) {
  h.host->failMethod("getLanguageType");
  h.set("Locale_area", "CN");
  h.started();
  // The failure is set once more after the start, so that it is in force when the language manager
  // wakes and asks for the language.
  h.host->failMethod("getLanguageType");
  engine::SceneObject& o = h.e().createObject("LanguageManager");
  o.setActive(false);
  manager = &o.addComponent<LanguageManager>();
  o.setActive(true);
  EXPECT_TRUE(h.logged("====Awake===000="));
  EXPECT_FALSE(h.errors().empty()) << "the failed query is logged";
  // The creation stopped before any sprites were stored, though the instance had been registered
  // by then, as the next check shows.
  EXPECT_TRUE(manager->spriteArr.empty());
  EXPECT_EQ(LanguageManager::_instance(), manager);
  canvas = &h.e().createObject("Canvas");
  engine::ui::Text& player = label("Player");
  // The translation does not need the failed query: the CN market is enough to pick the words.
  manager->changeText();
  EXPECT_EQ(player.text, "玩家");
}

TEST(LanguageManagerInTheGame, TheBootSceneMakesItBesideTheAdManagerAndItOutlivesTheSceneLoad) {
  GameHarness g;
  g.boot();
  g.frames(2);
  // The level scene must have replaced the boot scene first; only then does finding the two
  // managers show that they outlived the load.
  ASSERT_NE(g.e().findPath("/GameManager"), nullptr) << "the level scene is loaded";
  LanguageManager* manager = LanguageManager::_instance();
  ASSERT_NE(manager, nullptr);
  // The registered instance and the object in the scene must be the same, so no second manager has
  // taken its place.
  EXPECT_EQ(&manager->object(), g.e().findPath("/LanguageManager"));
  EXPECT_NE(g.e().findPath("/ADManager"), nullptr);
  EXPECT_EQ(LanguageManager::getLanguageType(), LanguageManager::kEnglish) << "the shipped scenes are overseas";
}

// A panel that the flow shows in a frame's update: its first frame on screen is already in the
// player's language (the first result of a domestic run was drawn once in English).
TEST(LanguageManagerInTheGame, TheFirstResultOfADomesticRunIsChineseInTheFrameItShows) {
  GameHarness g;
  engine::FieldOverrides::of(g.e()).set(g.e(), "ADManager", "Locale_area", "CN");
  g.boot();
  g.seconds(1);
  EventManager_ZAP::Instance().Emit(EventName::CHOOSE_LEVEL, {});
  g.frames(2);
  auto& flow = g.find<GameManager_ZAP>();
  for (const std::string& role : std::vector<std::string>(DataManager_ZAP::Instance().curLevelRoles))
    flow.roleGotHit(role);
  engine::SceneObject& panel = g.at("/Canvas/ResultPanel");
  for (int i = 0; i < 400 && !panel.activeInHierarchy(); ++i) g.frames(1);
  ASSERT_TRUE(panel.activeInHierarchy());
  // What this frame draws: every label's words and font, every picture.
  auto shown = [&] {
    std::vector<std::string> out;
    for (auto* t : panel.getComponentsInChildren<engine::ui::Text>())
      out.push_back(t->object().path() + " " + t->text + " " + (t->font ? t->font->name() : "-"));
    for (auto* i : panel.getComponentsInChildren<engine::ui::Image>())
      out.push_back(i->object().path() + " " + (i->sprite ? i->sprite->name() : "-") + " at " +
                    std::to_string(reinterpret_cast<std::uintptr_t>(i->sprite.get())));
    return out;
  };
  std::vector<std::string> first = shown();
  EXPECT_EQ(g.at("/Canvas/ResultPanel/BtnBack/Label").getComponent<engine::ui::Text>()->text, "返回");
  EXPECT_EQ(g.at("/Canvas/ResultPanel/LevelLabel").getComponent<engine::ui::Text>()->text, "第 1 关");
  g.frames(1);
  EXPECT_EQ(shown(), first) << "the panel changed after its first frame";
}

}  // namespace
}  // namespace game::testing
