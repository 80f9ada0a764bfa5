// The asset manager, the boot loader's start sequence and the single-clip player on the real
// content and the real store (lockstep hand-off, so every run hands over in the same frames).
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/slider.h"
#include "game/audio/addressable_audio_player.h"
#include "game/core/data_manager.h"
#include "game/data/local_data_manager.h"
#include "game/loading/addressable_names.h"
#include "game/loading/assets_manager.h"
#include "game/loading/loading.h"
#include "game_harness.h"

namespace game::testing {
namespace {

using engine::LogLevel;
using engine::Texture;

// Runs on the game's own content; StoreContent below is the counterpart for the small test
// catalog.
struct Loads : ::testing::Test {
  GameHarness h;
  engine::ContentStore& store() { return h.e().content(); }
  AssetsManager_ZAP& manager() { return AssetsManager_ZAP::Instance(); }
  int lines(LogLevel level, const std::string& text) { return h.log.count(level, text); }
  // Looks for the text anywhere in a line, which suits messages that end in details a test does
  // not spell out.
  bool logged(LogLevel level, const std::string& part) {
    for (auto& l : h.log.lines)
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }
};

// The store's test content: label "pictures" is one.png, broken.png (not a picture), two.png;
// label "empty" has none.
struct StoreContent : ::testing::Test {
  GameHarness h{KA_TEST_DATA "/store"};
  engine::ContentStore& store() { return h.e().content(); }
  AssetsManager_ZAP& manager() { return AssetsManager_ZAP::Instance(); }
  int lines(LogLevel level, const std::string& text) { return h.log.count(level, text); }
};

TEST_F(StoreContent, ALabelOfThreeWhoseSecondFailsCountsItAndReportsTheOtherTwo) {
  std::vector<float> progress;
  std::vector<std::string> received;
  int successes = 0, heldAtSuccess = 0;
  manager().LoadAllAssetsByLabelWithCallback<Texture>(
      "pictures", [&](float p) { progress.push_back(p); },
      [&](const std::vector<std::shared_ptr<Texture>>* list) {
        ++successes;
        ASSERT_NE(list, nullptr);
        for (auto& t : *list) received.push_back(t->name());
        // Counted inside the callback, because the handles still held at this moment are gone once
        // it returns.
        heldAtSuccess = store().heldCount();
      });
  h.frames(3);
  // A failed load counts as finished, so three locations give thirds and the bar still reaches 1
  // although broken.png never loads.
  EXPECT_EQ(progress, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(received, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(heldAtSuccess, 2);  // the locations and the last asset, released after the call
  ASSERT_EQ(h.log.lines.size(), 1u);
  EXPECT_EQ(h.log.lines[0].level, LogLevel::Error);
  // Tests only the start of the line, since what follows is the image reader's own wording.
  EXPECT_EQ(h.log.lines[0].text.rfind("资源 Pictures/broken.png 加载失败：Pictures/broken.png: cannot read image", 0), 0u)
      << h.log.lines[0].text;
  EXPECT_EQ(store().heldCount(), 0);
  EXPECT_EQ(store().loadedAssetCount(), 0);
}

TEST_F(StoreContent, ALabelWithNoLocationsAndAFailedLookup) {
  int successes = 0;
  std::vector<float> progress;
  // Starts as true so that a false afterwards can only come from a callback that ran with a null
  // list.
  bool gotList = true;
  manager().LoadAllAssetsByLabelWithCallback<Texture>(
      "empty", [&](float p) { progress.push_back(p); },
      [&](const std::vector<std::shared_ptr<Texture>>* list) {
        ++successes;
        gotList = list != nullptr;
      });
  h.frames(2);
  EXPECT_EQ(lines(LogLevel::Warning, "标签 empty 下没有资源"), 1);
  // A label without assets is a success: progress jumps straight to 1 and the callback gets null.
  // The unknown label below is a failure and calls neither callback.
  EXPECT_EQ(progress, (std::vector<float>{1.0f}));
  EXPECT_EQ(successes, 1);
  EXPECT_FALSE(gotList);
  EXPECT_EQ(store().heldCount(), 0);

  // Both halves share these counters, so they are reset before the second lookup.
  h.log.clear();
  progress.clear();
  successes = 0;
  manager().LoadAllAssetsByLabelWithCallback<Texture>("missing", [&](float p) { progress.push_back(p); },
                                                      [&](const std::vector<std::shared_ptr<Texture>>*) { ++successes; });
  h.frames(2);
  EXPECT_EQ(lines(LogLevel::Error, "获取标签 missing 的资源位置失败：missing: no such label in the catalog"), 1);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(store().heldCount(), 0);
}

TEST_F(StoreContent, TwoSceneLoadsInARowKeepTheSecondHandleAndLeaveTheFirstHeld) {
  manager().LoadSceneAsync("Scenes/Stage");
  // Copied before the second load, because the manager keeps just the latest handle and would no
  // longer give this one.
  engine::SceneHandle first = manager().sceneHandle();
  manager().LoadSceneAsync("Scenes/Other");
  EXPECT_FALSE(manager().sceneHandle() == first);
  h.frames(10);
  // Replacing the manager's handle does not release the earlier one, which stays valid even after
  // both loads are done.
  EXPECT_TRUE(first.isValid());
  EXPECT_TRUE(manager().sceneHandle().isDone());
  EXPECT_EQ(lines(LogLevel::Info, "场景加载完成: Scenes/Stage"), 1);
  EXPECT_EQ(lines(LogLevel::Info, "场景加载完成: Scenes/Other"), 1);
  EXPECT_EQ(h.e().activeScene().name, "Other");  // the later request swapped last
}

TEST_F(StoreContent, TheLogOnlyLabelFormLogsEachAssetAndTheEndOnlyWhenAllLoaded) {
  manager().LoadAllAssetsByLabelWithCallback<Texture>("good");
  manager().LoadAllAssetsByLabelWithCallback<Texture>("pictures");
  h.frames(3);
  // Once from each label: both contain this picture, and the failure of broken.png does not stop
  // the other loads.
  EXPECT_EQ(lines(LogLevel::Info, "加载完成：one"), 2);
  EXPECT_EQ(lines(LogLevel::Info, "加载完成：two"), 2);
  // Logged for the label good alone; one failed asset is enough to withhold this line for
  // pictures.
  EXPECT_EQ(lines(LogLevel::Info, "所有资源加载完成"), 1);
  // Nothing is left from the label good, so all four handles belong to pictures: the label load
  // and its three assets.
  EXPECT_EQ(store().heldCount(), 1 + 3);  // the failed label load stays held, with its parts
}

TEST_F(Loads, ASceneLoadDoneAtItsFirstTestReportsNoProgressAndSucceedsOnce) {
  h.boot();
  store().instantAddress(ZAP::AddressalePaths::LevelScene);
  int progressCalls = 0, done = 0;
  manager().LoadSceneWithProgressAsync(ZAP::AddressalePaths::LevelScene, [&](float) { ++progressCalls; }, [&] { ++done; });
  // Checked before any frame runs, so the success callback must have been called within the
  // request itself.
  EXPECT_EQ(progressCalls, 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(lines(LogLevel::Info, "场景加载成功: ZAP/Scenes/LevelScene"), 1);
  h.frames(1);
  EXPECT_NE(h.e().find("LevelRoot"), nullptr);
}

TEST_F(Loads, AFailingSceneLoadLogsAddressAndMessageAndBlanksTheHandle) {
  store().failAddress(ZAP::AddressalePaths::LevelScene, "disk on fire");
  int done = 0;
  // A caller may pass null for progress; the request has to cope without it.
  manager().LoadSceneWithProgressAsync(ZAP::AddressalePaths::LevelScene, nullptr, [&] { ++done; });
  // The failure arrives in a later frame, so until then the handle is an ordinary pending one.
  EXPECT_TRUE(manager().sceneHandle().isValid());
  h.frames(3);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(lines(LogLevel::Error,
                  "场景加载失败: ZAP/Scenes/LevelScene, 错误: ZAP/Scenes/LevelScene: disk on fire"), 1);
  EXPECT_FALSE(manager().sceneHandle().isValid());
  EXPECT_EQ(store().heldCount(), 0);
}

struct ResultProbe : engine::Component {
  std::vector<AssetsManager_ZAP::AssetResult<engine::AudioClip>> results;
  // The address is taken by value because the coroutine outlives the call. The callers pass a
  // temporary string, and a reference would dangle once the routine is suspended.
  engine::Routine Load(std::string address) {
    results.push_back(co_await AssetsManager_ZAP::Instance().LoadAssetWithResultAsync<engine::AudioClip>(address));
  }
};

TEST_F(Loads, ASingleAssetGivesItsResultOrItsFailureAsAValue) {
  ResultProbe& p = h.e().createObject("Probe").addComponent<ResultProbe>();
  p.startRoutine(p.Load(ZAP::AddressalePaths::AudioPrefix + "btn.wav"));
  // Results are added as the loads end, so the checks below rely on this later request not
  // finishing before the first.
  p.startRoutine(p.Load(ZAP::AddressalePaths::AudioPrefix + "nothing.wav"));
  h.frames(2);
  ASSERT_EQ(p.results.size(), 2u);
  EXPECT_TRUE(p.results[0].success);
  ASSERT_TRUE(p.results[0].asset);
  EXPECT_EQ(p.results[0].asset->name(), "btn");
  EXPECT_FALSE(p.results[1].success);
  EXPECT_EQ(p.results[1].asset, nullptr);
  EXPECT_EQ(p.results[1].error, "Assets/Audios/nothing.wav: no such address in the catalog");
  EXPECT_TRUE(h.log.lines.empty());  // nothing logged
}

// ---- the boot loader ----

TEST_F(Loads, TheBootStepOnAFirstRunOpensTheLevelSceneWithoutTheStore) {
  h.boot();
  EXPECT_FALSE(logged(LogLevel::Warning, "无效的关卡ID")) << "a first run is no fault";
  EXPECT_EQ(LocalDataManager_ZAP::Instance().lastId, 1);
  EXPECT_EQ(h.e().activeScene().name, "LevelScene_ZAP");
  // The one load in flight is the punch tally's table, asked as the level scene wakes; it is
  // handed over and let go.
  EXPECT_EQ(store().pendingCount(), 1);
  h.frames(2);
  EXPECT_EQ(store().heldCount(), 0);
  EXPECT_EQ(store().pendingCount(), 0);
}

struct StartSequence : Loads {
  engine::ui::Slider* bar = nullptr;
  std::vector<float> values;
  void bootHeld() {
    // The scene must be held before the boot, otherwise the level scene would replace the boot
    // screen and the bar would be gone before a test could watch it.
    store().holdBuiltInScene("LevelScene_ZAP");
    h.boot();
    bar = h.at("/BootCanvas/LoadingBar").getComponent<engine::ui::Slider>();
    ASSERT_NE(bar, nullptr);
  }
  // The bar's values as they change, while the boot screen stands.
  void runUntilLoaded() {
    float last = 0;
    // The first frame runs even with nothing pending, since the start sequence may not have asked
    // the store yet. The limit of 60 frames ends a load that never finishes.
    for (int i = 0; i < 60 && (store().pendingCount() > 0 || i == 0); ++i) {
      h.frames(1);
      // The screen is looked up before the bar is touched, because the bar is destroyed with it
      // and the pointer would dangle.
      if (h.e().findPath("/BootCanvas/LoadingBar") && bar->value() != last) values.push_back(last = bar->value());
    }
  }
};

TEST_F(StartSequence, FourPicturesThenTheSceneDriveTheBarAndFillTheDictionary) {
  bootHeld();
  // One picture per frame, so that the bar shows each step.
  for (int i = 1; i <= 4; ++i) store().delayAddress(ZAP::AddressalePaths::LevelSprPrefix + "level_" + std::to_string(i) + ".png", i - 1);
  h.e().callOperation(h.find<Loading_ZAP>(), "Loading");
  runUntilLoaded();
  // Four steps for the pictures and at least two for the scene; the ranges below would be invalid
  // with fewer than four values.
  ASSERT_GE(values.size(), 6u);
  // The pictures fill the first half of the bar: one of four is 0.25 of the pictures and so 0.125
  // of the bar.
  EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 4), (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f}));
  for (std::size_t i = 4; i < values.size(); ++i) {
    EXPECT_GE(values[i], 0.5f);
    EXPECT_LT(values[i], 1.0f);
  }
  EXPECT_GT(values.back(), 0.5f) << "the scene's own progress moves the bar past the half";
  EXPECT_EQ(lines(LogLevel::Info, "图片资源加载完成"), 1);
  auto& dict = DataManager_ZAP::Instance().textureDict;
  EXPECT_EQ(dict.size(), 4u);
  // The keys are bare picture names, without the folder or the .png ending.
  EXPECT_TRUE(dict.count("level_1") && dict.count("level_4"));
  EXPECT_EQ(h.e().activeScene().name, "LevelScene_ZAP");
  // The last line comes once the boot screen has been replaced.
  ASSERT_FALSE(h.log.lines.empty());
  EXPECT_EQ(h.log.lines.back().text, "场景加载完成test");
  EXPECT_EQ(h.e().findPath("/BootCanvas"), nullptr);
}

TEST_F(StartSequence, ASecondRunKeepsOneEntryPerNameWithTheNewerPicture) {
  bootHeld();
  h.e().callOperation(h.find<Loading_ZAP>(), "Loading");
  h.frames(2);
  auto& dict = DataManager_ZAP::Instance().textureDict;
  // Holding this pointer keeps the first picture alive, so the second cannot be given the same
  // address and the comparison below is sound.
  std::shared_ptr<Texture> firstLevel1 = dict.at("level_1");
  h.e().callOperation(h.find<Loading_ZAP>(), "Loading");
  h.frames(2);
  EXPECT_EQ(dict.size(), 4u);
  EXPECT_NE(dict.at("level_1"), firstLevel1);
}

TEST_F(StartSequence, AFailedLookupLeavesTheBootScreenWithTheBarAtZero) {
  // Set before the boot so that the label lookup fails whenever the sequence first makes it.
  store().failAddress("levelSpr", "gone");
  bootHeld();
  h.e().callOperation(h.find<Loading_ZAP>(), "Loading");
  h.frames(5);
  EXPECT_EQ(bar->value(), 0.0f);
  // A failed lookup ends the sequence: the scene is not requested and the player stays on the boot
  // screen.
  EXPECT_NE(h.e().findPath("/BootCanvas"), nullptr);
  EXPECT_FALSE(logged(LogLevel::Info, "图片资源加载完成"));
}

// ---- the single-clip player ----

struct ClipPlayer : Loads {
  AddressableAudioPlayer& place(const std::string& address, bool withSource) {
    engine::SceneObject& o = h.e().createObject("Player");
    if (withSource) o.addComponent<engine::AudioSource>();
    // Built from scene text so that the loader fills audioAddress as it would from a scene file.
    // The address is pasted in unescaped and must not contain quotes or backslashes.
    engine::SceneDocument doc = engine::SceneLoader::parseText(
        R"({"name": "P", "components": [{"type": "AddressableAudioPlayer", "audioAddress": ")" + address + R"("}]})",
        "player.json");
    auto roots = engine::SceneLoader::build(h.e(), doc, h.e().activeScene(), &o.transform());
    return *roots.front()->getComponent<AddressableAudioPlayer>();
  }
};

TEST_F(ClipPlayer, GainsASourceAndPlaysWithBothSwitchesOff) {
  // These switches do not reach this player: with both at 0 the clip still plays.
  h.e().prefs().setInt("SoundSwitch", 0);
  h.e().prefs().setInt("MusicSwitch", 0);
  AddressableAudioPlayer& p = place("Assets/Audios/btn.wav", false);
  h.frames(1);  // start: the source is added and the load asked
  ASSERT_NE(p.source(), nullptr);
  EXPECT_FALSE(p.source()->isPlaying());
  h.frames(1);
  EXPECT_TRUE(p.source()->isPlaying());
  EXPECT_EQ(p.source()->clip()->name(), "btn");
  EXPECT_EQ(lines(LogLevel::Info, "音频加载成功并开始播放: btn"), 1);
  EXPECT_EQ(store().heldCount(), 1);  // held for the player's whole life
}

TEST_F(ClipPlayer, DestroyedBeforeItsLoadFinishesPlaysNothingAndReleasesTheHandle) {
  // Five frames of delay put the destruction, after one frame, well before the end of the load.
  store().delayAddress("Assets/Audios/btn.wav", 5);
  AddressableAudioPlayer& p = place("Assets/Audios/btn.wav", true);
  h.frames(1);
  engine::AudioSource* source = p.source();
  // The handle is already held while the load is under way, so a destroyed player has something to
  // release.
  EXPECT_EQ(store().heldCount(), 1);
  h.e().destroy(&p.object());
  EXPECT_NE(source, nullptr);
  // Runs past the five-frame delay, so a late finish would have had time to start the clip.
  h.frames(10);
  EXPECT_EQ(store().heldCount(), 0);
  // The sources are looked up afresh, because the one noted earlier may have been destroyed with
  // its object.
  for (auto* s : h.e().findObjectsOfType<engine::AudioSource>(true)) EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(logged(LogLevel::Info, "音频加载成功"));
}

TEST_F(ClipPlayer, ItsStageSceneOfItsOwnPlaysTheClip) {
  h.e().loadSceneNow("AudioPlayerStage");
  h.frames(3);
  auto& p = h.find<AddressableAudioPlayer>();
  ASSERT_NE(p.source(), nullptr);
  EXPECT_TRUE(p.source()->isPlaying());
  EXPECT_EQ(lines(LogLevel::Info, "音频加载成功并开始播放: levelBgm"), 1);
}

TEST_F(ClipPlayer, AnUnknownAddressIsLoggedOnce) {
  place("Assets/Audios/none.wav", true);
  // Ten frames would reveal a player that retries or logs again on each frame.
  h.frames(10);
  EXPECT_EQ(lines(LogLevel::Error, "音频加载失败: Assets/Audios/none.wav"), 1);
}

}  // namespace
}  // namespace game::testing
