#include "game/loading/loading.h"

#include "engine/audio/audio_clip.h"
#include "game/core/data_manager.h"
#include "game/data/local_data_manager.h"
#include "game/loading/addressable_names.h"
#include "game/loading/assets_manager.h"

namespace game {

void Loading_ZAP::awake() {
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  store.lastId = store.GetLastLevelId();
  engine().loadScene("LevelScene_ZAP");
}

namespace {

// The bar's share of a phase: (state + 1) / stateCount. Captured by value, so that the callbacks,
// which may run after the boot screen has gone, need nothing of the component.
float phaseFactor(LoadingState state, int stateCount) {
  return static_cast<float>(static_cast<int>(state) + 1) / static_cast<float>(stateCount);
}

}  // namespace

void Loading_ZAP::Loading() {
  stateCount = GetStateCount();
  engine::Ref<engine::ui::Slider> bar = progressSlider;
  float factor = phaseFactor(state, stateCount);
  engine::Ref<Loading_ZAP> self = this;
  engine::Log* log = &engine().log();
  AssetsManager_ZAP::Instance().LoadAllAssetsByLabelWithCallback<engine::Texture>(
      ZAP::AALabels::LevelSpr,
      [bar, factor](float p) {
        if (bar) bar->setValue(factor * p);
      },
      [bar, self, log](const std::vector<std::shared_ptr<engine::Texture>>* loaded) {
        // A name already in the dictionary (a second run of the sequence) takes the newer
        // picture: the dictionary keeps one entry per name, the latest load's.
        auto& dict = DataManager_ZAP::Instance().textureDict;
        if (loaded) {
          for (const auto& texture : *loaded) dict[texture->name()] = texture;
        }
        log->info("图片资源加载完成");
        if (self) self->loadLevelScene(bar ? bar->value() : 0.0f);
      });
}

void Loading_ZAP::loadLevelScene(std::optional<float> progressOffset) {
  engine::Ref<engine::ui::Slider> bar = progressSlider;
  float factor = phaseFactor(state, stateCount);
  float offset = progressOffset.value_or(0.0f);
  engine::Log* log = &engine().log();
  std::string text = testData;
  AssetsManager_ZAP::Instance().LoadSceneWithProgressAsync(
      ZAP::AddressalePaths::LevelScene,
      [bar, factor, offset](float p) {
        if (bar) bar->setValue(factor * p + offset);
      },
      [log, text] { log->info("场景加载完成" + text); });
}

engine::Routine Loading_ZAP::LoadAudio() {
  auto result = co_await AssetsManager_ZAP::Instance().LoadAssetWithResultAsync<engine::AudioClip>(
      ZAP::AddressalePaths::AudioPrefix + "bgm.wav");
  (void)result;
}

}  // namespace game
