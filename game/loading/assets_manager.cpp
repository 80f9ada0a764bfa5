/*
 * Runs scene loads and unloads as routines around one member handle, _sceneHandle. Both load
 * routines store the new handle there and wait on a copy; the progress form also reports while it
 * waits and, on failure, releases and clears the member. Unloading works on the same member, so it
 * concerns the scene requested last.
 */
#include "game/loading/assets_manager.h"

namespace game {

void AssetsManager_ZAP::LoadSceneAsync(const std::string& sceneAddress) { startRoutine(SceneLoad(sceneAddress)); }

void AssetsManager_ZAP::LoadSceneWithProgressAsync(const std::string& sceneAddress, std::function<void(float)> onProgress,
                                                   SucCallBack cb) {
  startRoutine(SceneLoadWithProgress(sceneAddress, std::move(onProgress), std::move(cb)));
}

engine::Routine AssetsManager_ZAP::SceneLoad(std::string sceneAddress) {
  _sceneHandle = engine().content().loadScene(sceneAddress);
  // A local copy, so a later load that replaces the member does not change which load this routine
  // waits for.
  engine::SceneHandle handle = _sceneHandle;
  co_await handle;
  if (handle.status() == engine::LoadStatus::Succeeded) {
    engine().log().info("场景加载完成: " + sceneAddress);
  } else {
    engine().log().error("场景加载失败: " + handle.error());
  }
}

engine::Routine AssetsManager_ZAP::SceneLoadWithProgress(std::string sceneAddress, std::function<void(float)> onProgress,
                                                         SucCallBack cb) {
  std::string failure;
  try {
    _sceneHandle = engine().content().loadScene(sceneAddress);
    engine::SceneHandle handle = _sceneHandle;
    while (handle.isValid() && !handle.isDone()) {
      // Called once a frame while the load runs; there is no closing call, so the last value
      // reported can be below 1.
      if (onProgress) onProgress(handle.percentComplete());
      co_await engine::NextFrame{};
    }
    if (handle.status() == engine::LoadStatus::Succeeded) {
      engine().log().info("场景加载成功: " + sceneAddress);
      if (cb) cb();
    } else {
      failure = handle.isValid() ? handle.error() : "the load was released";
    }
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    // Exceptions thrown by the callbacks arrive here or above as well, since they run inside the
    // same try.
    failure = "unknown failure";
  }
  if (!failure.empty()) {
    engine().log().error("场景加载失败: " + sceneAddress + ", 错误: " + failure);
    if (_sceneHandle.isValid()) {
      _sceneHandle.release();
      _sceneHandle = {};
    }
  }
}

engine::Routine AssetsManager_ZAP::UnloadCurrentSceneAsync() {
  if (!_sceneHandle.isValid()) co_return;
  engine::LoadHandle unload = engine().content().unloadScene(_sceneHandle);
  co_await unload;
  unload.release();
  _sceneHandle.release();
  _sceneHandle = {};
}

}  // namespace game
