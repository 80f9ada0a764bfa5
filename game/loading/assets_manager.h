/*
 * Starts loads on the content store and hands back their outcome in three ways: scene loads run as
 * routines, a single asset is awaited through a thin wrapper around its handle, and label loads
 * run on completion callbacks alone. The manager itself keeps just the scene handle. A reporting
 * label load keeps its state in a shared record instead, so several can run side by side; it looks
 * up the locations first, starts one load per location, and counts the finishes to find the last.
 */
#pragma once
// The game's one entry to the content store: scenes by address (with or without progress), one
// asset by address as a result value, and every asset under a label with progress and a final
// list. Every failure becomes a log line and a result or a silence; nothing is thrown.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_store.h"
#include "engine/log/log.h"
#include "game/core/singleton.h"

namespace game {

class AssetsManager_ZAP : public Singleton_ZAP<AssetsManager_ZAP> {
 public:
  using SucCallBack = std::function<void()>;
  using ProgressCallback = std::function<void(float progress)>;
  // The assets that loaded; nullptr (no list) when the label has none.
  template <typename T>
  using AssetSuccessCallback = std::function<void(const std::vector<std::shared_ptr<T>>* loadedAssets)>;

  template <typename T>
  struct AssetResult {
    // Null when the load failed; error then carries the handle's message, and is empty on success.
    std::shared_ptr<T> asset;
    bool success = false;
    std::string error;
  };

  // co_await gives the AssetResult once the load is done.
  template <typename T>
  struct AssetResultTask {
    engine::AssetHandle<T> handle;
    // Waiting is left to the handle, so this wrapper adds only the translation of the finished
    // load into a plain value in await_resume.
    bool await_ready() const { return handle.await_ready(); }
    void await_suspend(engine::Routine::Handle h) const { handle.await_suspend(h); }
    AssetResult<T> await_resume() const {
      if (handle.succeeded()) return {handle.result(), true, {}};
      return {nullptr, false, handle.error()};
    }
  };

  void Init() {}
  void LoadSceneAsync(const std::string& sceneAddress);
  void LoadSceneWithProgressAsync(const std::string& sceneAddress, std::function<void(float)> onProgress, SucCallBack cb);

  // The caller owns the asset; the load's handle stays held.
  template <typename T>
  AssetResultTask<T> LoadAssetWithResultAsync(const std::string& address) {
    // The load is requested here, before the caller reaches its co_await, so several can be
    // started first and awaited afterwards.
    return {engine().content().template loadAsset<T>(address)};
  }

  // Log-only form: a line per asset, one at the end.
  template <typename T>
  void LoadAllAssetsByLabelWithCallback(const std::string& labelName) {
    // The callbacks capture the log, not the manager, and so use nothing of this object when they
    // run.
    engine::Log* log = &engine().log();
    auto handle = engine().content().template loadAssets<T>(labelName, [log](const std::shared_ptr<T>& asset) {
      log->info(fmt::format("加载完成：{0}", engine::AssetTraits<T>::name(*asset)));
    });
    handle.onCompleted([log, handle] {
      if (handle.status() != engine::LoadStatus::Succeeded) return;
      log->info("所有资源加载完成");
      handle.release();
    });
  }

  // Reporting form.
  template <typename T>
  void LoadAllAssetsByLabelWithCallback(const std::string& labelName, ProgressCallback onProgress,
                                        AssetSuccessCallback<T> onSuccess);

  const engine::SceneHandle& sceneHandle() const { return _sceneHandle; }

 private:
  // State of one reporting label load. Each callback holds it by shared_ptr, so it lives until the
  // last of them is gone. loadedCount counts finished loads, failed ones included, while
  // loadedAssets holds only the successes.
  template <typename T>
  struct LabelLoad {
    std::string labelName;
    engine::LocationsHandle locationsHandle;
    ProgressCallback onProgress;
    AssetSuccessCallback<T> onSuccess;
    int totalCount = 0;
    int loadedCount = 0;
    std::vector<std::shared_ptr<T>> loadedAssets;
  };

  engine::Routine SceneLoad(std::string sceneAddress);
  engine::Routine SceneLoadWithProgress(std::string sceneAddress, std::function<void(float)> onProgress, SucCallBack cb);
  engine::Routine UnloadCurrentSceneAsync();

  // Replaced by each new scene load. SceneLoadWithProgress clears it on failure and
  // UnloadCurrentSceneAsync after the unload; SceneLoad leaves it set either way.
  engine::SceneHandle _sceneHandle;
};

// Returns at once; everything after the location lookup happens in callbacks. If the lookup itself
// fails, there is only a log line: neither onProgress nor onSuccess is called, so a caller must
// not count on hearing back.
template <typename T>
void AssetsManager_ZAP::LoadAllAssetsByLabelWithCallback(const std::string& labelName, ProgressCallback onProgress,
                                                         AssetSuccessCallback<T> onSuccess) {
  engine::ContentStore* store = &engine().content();
  engine::Log* log = &engine().log();
  auto record = std::make_shared<LabelLoad<T>>();
  record->labelName = labelName;
  record->onProgress = std::move(onProgress);
  record->onSuccess = std::move(onSuccess);
  record->locationsHandle = store->loadLocations(labelName);
  record->locationsHandle.onCompleted([record, store, log] {
    engine::LocationsHandle& locations = record->locationsHandle;
    if (locations.status() != engine::LoadStatus::Succeeded) {
      log->error("获取标签 " + record->labelName + " 的资源位置失败：" + locations.error());
      locations.release();
      return;
    }
    // A copy, so the loop below does not lean on the result of a handle that the last asset's
    // callback releases.
    std::vector<engine::ResourceLocation> found = *locations.result();
    if (found.empty()) {
      record->totalCount = 0;
      log->warning("标签 " + record->labelName + " 下没有资源");
      // An empty label still reports full progress and completion, so a caller that goes on from
      // onSuccess is not left waiting.
      if (record->onProgress) record->onProgress(1.0f);
      if (record->onSuccess) record->onSuccess(nullptr);
      locations.release();
      return;
    }
    // Set before the first load starts, so that a callback compares its count with the full number
    // from the outset.
    record->totalCount = static_cast<int>(found.size());
    record->loadedAssets.reserve(found.size());
    record->loadedCount = 0;
    for (const engine::ResourceLocation& location : found) {
      engine::AssetHandle<T> assetHandle = store->loadAsset<T>(location);
      assetHandle.onCompleted([record, log, location, assetHandle] {
        if (assetHandle.status() == engine::LoadStatus::Succeeded) {
          // Appended as loads finish, so the list follows completion order, not the order of the
          // locations.
          record->loadedAssets.push_back(assetHandle.result());
        } else {
          log->error("资源 " + location.primaryKey + " 加载失败：" + assetHandle.error());
        }
        // Failures count too, or the total would never be reached. With four locations and one
        // failure, progress goes 0.25, 0.5, 0.75, 1.0 and onSuccess gets three assets.
        ++record->loadedCount;
        if (record->onProgress) {
          record->onProgress(static_cast<float>(record->loadedCount) / static_cast<float>(record->totalCount));
        }
        if (record->loadedCount == record->totalCount) {
          // The pointer leads into the shared record; a caller that wants the list later must copy
          // it.
          if (record->onSuccess) record->onSuccess(&record->loadedAssets);
          record->locationsHandle.release();
        }
        assetHandle.release();
      });
    }
  });
}

}  // namespace game
