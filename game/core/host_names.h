#pragma once
// The host application's names as this game knows them: its methods, the callbacks it answers
// with, and the scene object that receives them. Every other place takes these names from here.

namespace game {

// Static methods of the host activity class, then the activity's two queries.
struct HostMethod {
  static constexpr const char* initSDK = "initSDK";
  static constexpr const char* showBanner = "showBanner";
  static constexpr const char* hideBanner = "hideBanner";
  static constexpr const char* showInsert = "showInsert";
  static constexpr const char* showInsertId = "showInsertId";
  static constexpr const char* showInsertIdIndex = "showInsertIdIndex";
  static constexpr const char* showInsertSzie = "showInsertSzie";
  static constexpr const char* FullScreenVideo = "FullScreenVideo";
  static constexpr const char* showVideo = "showVideo";
  static constexpr const char* showNative = "showNative";
  static constexpr const char* hideNative = "hideNative";
  static constexpr const char* showNativeImage_self = "showNativeImage_self";
  static constexpr const char* showNativeImage_selfId = "showNativeImage_selfId";
  static constexpr const char* nativeImageBtnClicked_self = "nativeImageBtnClicked_self";
  static constexpr const char* engterGame = "engterGame";
  static constexpr const char* overGame = "overGame";
  static constexpr const char* onEvent = "onEvent";
  static constexpr const char* sendAdAction = "sendAdAction";
  static constexpr const char* haoping = "haoping";
  static constexpr const char* more = "more";
  static constexpr const char* yszc = "yszc";
  static constexpr const char* slts = "slts";
  static constexpr const char* exitGame = "exitGame";
  static constexpr const char* enterVivoGameCenter = "enterVivoGameCenter";
  static constexpr const char* androidToast = "androidToast";

  static constexpr const char* getGGtype = "getGGtype";
  static constexpr const char* getLanguageType = "getLanguageType";
};

// What the host sends back, by name, to the receiver.
struct HostCallback {
  static constexpr const char* onVideoShow = "onVideoShow";
  static constexpr const char* onVideoComplete = "onVideoComplete";
  static constexpr const char* onVideoFailed = "onVideoFailed";
  static constexpr const char* onVideoClose = "onVideoClose";
  static constexpr const char* onBannerClose = "onBannerClose";
  static constexpr const char* onRetrurnBtnStr = "onRetrurnBtnStr";
  static constexpr const char* enterVivoGameCenterSucccess = "enterVivoGameCenterSucccess";
  static constexpr const char* keltoExitGame = "keltoExitGame";
};

// The scene object whose components receive the host's callbacks.
inline constexpr const char* kHostReceiver = "ADManager";

}  // namespace game
