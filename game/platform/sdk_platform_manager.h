#pragma once
// The store platform's SDK entry point; the host application initialises its SDKs itself, so
// there is nothing to do here yet.
namespace game {

class SDKPlatformManager {
 public:
  static SDKPlatformManager& Instance() {
    static SDKPlatformManager instance;
    return instance;
  }
  void SDKInit() {}
};

}  // namespace game
