/*
 * Checks the settings panel, the game page and the result panel in a booted level scene: which
 * buttons and card they show, what their switches store, which music plays and which events their
 * buttons send. Events on the shared bus open the screens, and taps or direct handler calls then
 * press the buttons. The settings panel takes its layout from the screen beneath it, so the tests
 * bring up that screen first. Several checks need seconds of frames to pass before a panel or a
 * piece of music has changed.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/core/data_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"
#include "game/ui/game_page.h"
#include "game/ui/setting_panel.h"
#include "ui_test_support.h"

using namespace game;
using engine::LogLevel;
using game::testing::UiScene;
using Strings = std::vector<std::string>;

namespace {

std::string spriteName(const std::shared_ptr<engine::Sprite>& s) { return s ? s->name() : "none"; }

// Each test starts with a fresh scene at saved id 1, showing the level page. The panel is looked
// up anew on each call instead of being kept as a reference.
struct PanelTest : ::testing::Test {
  UiScene s{1};
  SettingPanel& panel() { return s.h.find<SettingPanel>(); }
  EventManager_ZAP& bus() { return EventManager_ZAP::Instance(); }
  void choose() {
    bus().Emit(EventName::CHOOSE_LEVEL, emptyArgs());
    s.h.frames(1);
  }
  void openSettings() { bus().Emit(EventName::OPEN_SETTING_PANEL, emptyArgs()); }
  // Corner 1 is a top corner, so this is the world height of the card's upper edge.
  float topOfBg() { return panel().bg->object().getComponent<engine::ui::RectTransform>()->worldCorners()[1].y; }
};

TEST_F(PanelTest, SettingsOverTheLevelPageHideBackAndSkipAndUseTheShortCard) {
  openSettings();
  ASSERT_TRUE(s.active("/Canvas/SettingPanel"));
  EXPECT_FALSE(panel().btnSkip->object().activeSelf());
  EXPECT_FALSE(panel().btnBack->object().activeSelf());
  EXPECT_TRUE(panel().btnClose->object().activeSelf());
  EXPECT_EQ(spriteName(panel().bg->sprite), "setting_bg_level");
  EXPECT_EQ(panel().bg->object().getComponent<engine::ui::RectTransform>()->size(), engine::Vec2(800, 700));
  // A fresh store shows both switches on and has written them.
  EXPECT_EQ(spriteName(panel().SoundSwtich->sprite), "switch_on");
  EXPECT_EQ(spriteName(panel().musicSwitch->sprite), "switch_on");
  // The fallback of -1 tells a missing key from a stored 0 or 1, so reading 1 proves that opening
  // the panel wrote the value.
  EXPECT_EQ(s.h.prefs.getInt("SoundSwitch", -1), 1);
  EXPECT_EQ(s.h.prefs.getInt("MusicSwitch", -1), 1);

  s.watch({EventName::CLOSE_SETTING_PANEL});
  s.tapOn(panel().btnClose->object());
  EXPECT_EQ(s.events, Strings{"CLOSE_SETTING_PANEL"});
  EXPECT_FALSE(s.active("/Canvas/SettingPanel"));
}

TEST_F(PanelTest, SettingsOverTheGamePageShowBackAndSkipOnTheTallCard) {
  choose();
  s.tapOn("/Canvas/GamePage/BtnHome");
  ASSERT_TRUE(s.active("/Canvas/SettingPanel"));
  EXPECT_TRUE(panel().btnSkip->object().activeSelf());
  EXPECT_TRUE(panel().btnBack->object().activeSelf());
  EXPECT_TRUE(panel().btnClose->object().activeSelf());
  EXPECT_EQ(spriteName(panel().bg->sprite), "setting_bg_game");
  EXPECT_EQ(panel().bg->object().getComponent<engine::ui::RectTransform>()->size(), engine::Vec2(800, 1000));
  // What hangs from the card's top edge moved up with it (world y in screen pixels: the
  // screen's middle is 960).
  float closeY = panel().btnClose->object().getComponent<engine::ui::RectTransform>()->worldCorners()[1].y;
  // The card is centred at 960 and 1000 high, so its top lies at 960 + 500 = 1460. The close
  // button's top comes to 1450, ten pixels below that edge.
  EXPECT_FLOAT_EQ(topOfBg(), 960 + 500);
  EXPECT_FLOAT_EQ(closeY, 960 + 500 - 55 + 45);

  // Back: the panel closes itself, the level page comes back.
  s.watch({EventName::BACK_TO_LEVELPAGE});
  s.tapOn(panel().btnBack->object());
  EXPECT_EQ(s.events, Strings{"BACK_TO_LEVELPAGE"});
  EXPECT_FALSE(s.active("/Canvas/SettingPanel"));
  EXPECT_TRUE(s.active("/Canvas/LevelPage"));
  EXPECT_FALSE(s.active("/Canvas/GamePage"));

  // Opened again over the level page it is the short card once more.
  openSettings();
  EXPECT_EQ(spriteName(panel().bg->sprite), "setting_bg_level");
  EXPECT_FALSE(panel().btnBack->object().activeSelf());
  // The short card is 700 high, which puts its top at 960 + 350 = 1310 and shows that the tall
  // layout was undone.
  EXPECT_FLOAT_EQ(topOfBg(), 960 + 350);
}

TEST_F(PanelTest, TheSwitchesToggleTheStoreAndShowTheNewState) {
  // Pointers to members let one loop drive both switches: each row names the stored key, the
  // picture that shows it and the handler that flips it.
  struct Case {
    const char* name;
    const char* key;
    engine::Ref<engine::ui::Image> SettingPanel::*image;
    void (SettingPanel::*press)();
  } cases[] = {
      {"sound", "SoundSwitch", &SettingPanel::SoundSwtich, &SettingPanel::OnClickSoundSwitch},
      {"music", "MusicSwitch", &SettingPanel::musicSwitch, &SettingPanel::OnClickMusicSwitch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene scene;
    // Written after the scene has loaded but before the panel opens, so the panel has to read the
    // store on opening to show "switch_off".
    scene.h.prefs.setInt(c.key, 0);
    EventManager_ZAP::Instance().Emit(EventName::OPEN_SETTING_PANEL, emptyArgs());
    SettingPanel& p = scene.h.find<SettingPanel>();
    engine::ui::Image& picture = *(p.*c.image);
    EXPECT_EQ(spriteName(picture.sprite), "switch_off") << "off in the store: shown off";
    // The stored value goes 0, 1, 0, 1: the first change comes from a tap through the canvas, the
    // next two from calling the handler directly.
    scene.tapOn(picture.object());
    EXPECT_EQ(scene.h.prefs.getInt(c.key, -1), 1);
    EXPECT_EQ(spriteName(picture.sprite), "switch_on");
    (p.*c.press)();
    EXPECT_EQ(scene.h.prefs.getInt(c.key, -1), 0);
    EXPECT_EQ(spriteName(picture.sprite), "switch_off");
    (p.*c.press)();
    EXPECT_EQ(scene.h.prefs.getInt(c.key, -1), 1);
    EXPECT_EQ(spriteName(picture.sprite), "switch_on");
  }
}

TEST_F(PanelTest, TheSwitchesActOnTheSoundAtOnce) {
  AudioManager_ZAP& audio = *AudioManager_ZAP::Instance();
  openSettings();
  EXPECT_EQ(s.music(), "bgm playing");
  s.tapOn(panel().musicSwitch->object());
  EXPECT_EQ(s.music(), "bgm paused");
  s.tapOn(panel().musicSwitch->object());
  EXPECT_EQ(s.music(), "bgm playing");

  // Sound on: the press clicks, then every effect stops, the click with them.
  audio.PlaySFX(AudioName::ROLE_EN);
  // Without a sound playing here, the empty list after the press would prove nothing.
  ASSERT_FALSE(s.effectsPlaying().empty());
  panel().OnClickSoundSwitch();
  EXPECT_TRUE(s.effectsPlaying().empty());
  EXPECT_EQ(s.music(), "bgm playing") << "the music is no sound effect";
  // Sound off: the press is silent and turns it back on.
  panel().OnClickSoundSwitch();
  EXPECT_TRUE(s.effectsPlaying().empty());
  EXPECT_EQ(s.h.prefs.getInt("SoundSwitch", -1), 1);
  // The sound is on again, so this press is heard, unlike the one that switched it on.
  panel().OnClickClose();
  EXPECT_EQ(s.effectsPlaying(), Strings{"btn"});
}

TEST_F(PanelTest, EachScreenAsksForItsMusic) {
  EXPECT_EQ(s.music(), "bgm playing");
  choose();
  // The change of music is not complete at once, so the clip is read after 0.6 seconds. The 3.6
  // seconds further down leave room for both the wait for the result panel and its change of
  // music.
  s.h.seconds(0.6);
  EXPECT_EQ(s.music(), "levelBgm playing");
  s.h.find<GameManager_ZAP>().roleGotHit("Bob_1");
  s.h.seconds(3.6);
  ASSERT_TRUE(s.active("/Canvas/ResultPanel"));
  EXPECT_EQ(s.music(), "resultBgm playing");
  bus().Emit(EventName::BACK_TO_LEVELPAGE, emptyArgs());
  s.h.seconds(0.6);
  EXPECT_EQ(s.music(), "bgm playing");
}

TEST(PanelStore, AFailingReadShowsTheSwitchOffAndAPressStoresOn) {
  UiScene s;
  s.h.prefs.failAll(true);
  EventManager_ZAP::Instance().Emit(EventName::OPEN_SETTING_PANEL, emptyArgs());
  SettingPanel& p = s.h.find<SettingPanel>();
  EXPECT_EQ(spriteName(p.SoundSwtich->sprite), "switch_off");
  EXPECT_EQ(spriteName(p.musicSwitch->sprite), "switch_off");
  s.h.prefs.failAll(false);
  // The opening above ran against a failing store; emptying it with failures switched off makes
  // sure no key is left. The -1 read after the failed press then means that press stored nothing.
  s.h.prefs.deleteAll();
  s.h.prefs.failAll(true);
  p.OnClickSoundSwitch();  // the read fails (off), the write fails too: logged, nothing stored
  s.h.prefs.failAll(false);
  EXPECT_EQ(s.h.prefs.getInt("SoundSwitch", -1), -1);
  p.OnClickSoundSwitch();
  EXPECT_EQ(s.h.prefs.getInt("SoundSwitch", -1), 0) << "a readable store with no value reads as on, so a press turns it off";
}

TEST_F(PanelTest, TheGamePageShowsTheRawSavedIdAndTheStandingCount) {
  UiScene late(61);  // the first level played after the 60th was won
  EventManager_ZAP::Instance().Emit(EventName::CHOOSE_LEVEL, emptyArgs());
  GamePage_ZAP& page = late.h.find<GamePage_ZAP>();
  EXPECT_EQ(page.title->text, "61");
  EXPECT_EQ(page.enemyCount->text, std::to_string(DataManager_ZAP::Instance().curLevelRoles.size()));
  // The count label takes whatever number it is given; it is not tied to the size of the role
  // list.
  page.SetEnemyCount(7);
  EXPECT_EQ(page.enemyCount->text, "7");
  EXPECT_TRUE(DataManager_ZAP::Instance().isInGamePage);
  // The flag follows the page object's active state, so hiding the page directly, with no event
  // sent, must clear it.
  page.object().setActive(false);
  EXPECT_FALSE(DataManager_ZAP::Instance().isInGamePage);
}

TEST_F(PanelTest, TheResultPanelGoesBackOrOn) {
  choose();
  s.h.find<GameManager_ZAP>().roleGotHit("Bob_1");
  s.h.seconds(3.1);
  ASSERT_TRUE(s.active("/Canvas/ResultPanel"));
  // Watching starts after the result panel is up, so just the events of the two button presses are
  // recorded. The list is not cleared between them, which is why the second check expects both
  // names.
  s.watch({EventName::BACK_TO_LEVELPAGE, EventName::NEXT_LEVEL});
  s.tapOn("/Canvas/ResultPanel/BtnNext");
  EXPECT_TRUE(s.h.log.contains(LogLevel::Info, "下一关"));
  EXPECT_EQ(s.events, Strings{"NEXT_LEVEL"});
  EXPECT_TRUE(s.active("/Canvas/GamePage"));
  EXPECT_FALSE(s.active("/Canvas/ResultPanel"));
  EXPECT_EQ(s.h.find<GamePage_ZAP>().title->text, "2");

  // Level 2 has two roles to hit before the result panel comes, while level 1 needed just Bob_1.
  s.h.find<GameManager_ZAP>().roleGotHit("Bob_2");
  s.h.find<GameManager_ZAP>().roleGotHit("Tom_2");
  s.h.seconds(3.1);
  s.tapOn("/Canvas/ResultPanel/BtnBack");
  EXPECT_TRUE(s.h.log.contains(LogLevel::Info, "回到关卡页面"));
  EXPECT_EQ(s.events, (Strings{"NEXT_LEVEL", "BACK_TO_LEVELPAGE"}));
  EXPECT_TRUE(s.active("/Canvas/LevelPage"));
  EXPECT_FALSE(s.active("/Canvas/ResultPanel"));
}

}  // namespace
