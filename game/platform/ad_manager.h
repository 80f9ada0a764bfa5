#pragma once
// The ad manager: the one component that talks to the host application. Every ad and store
// request leaves the game here as a host call; the host's answers come back as calls, by name,
// of the host callbacks below on the scene object "ADManager". It lives in the boot scene and
// survives every scene change.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/host_call.h"
#include "engine/scene/engine.h"
#include "game/platform/ad_callback.h"
#include "game/core/market.h"
#include "game/platform/bound_action.h"

namespace game {

class ADManager : public engine::Component, public MarketSource {
 public:
  enum class screenO { landscape = 0, portrait = 1 };
  enum class gnhw { EN = 0, CN = 1, APP = 2 };  // market
  enum class Channel { OPPO = 0, HUAWEI = 1, VIVO = 2, Honor = 3 };  // app store

  // The run's market, for those outside the platform folder (game/core/market.h).
  bool isDomesticMarket() const override { return isGuoNei; }

  // Receives the next native ad reply; none when there is no ad to show.
  using NativeReceiver = std::function<void(const std::optional<std::string>& reply)>;

  // The host activity class of the game's own host application (android/java).
  static constexpr std::string_view kHostActivityClass = "com.knockabout.game.MainActivity";

  // ---- settings (scene) ----
  std::string calssl = std::string(kHostActivityClass);  // host activity class of every static call
  bool hasMore = false;
  bool isApplication = false;
  bool actionType_open = false;
  Channel Chan = Channel::OPPO;
  std::string appid;
  bool hasInsert_Seconds = true;
  int ggtype = 0;
  int startAdtime = 0;
  gnhw Locale_area = gnhw::EN;
  bool isGuoNei = false;
  screenO screenOrientation = screenO::landscape;  // the host build's business; nothing reads it

  template <typename V>
  void fields(V& v) {
    v("calssl", calssl);
    v("hasMore", hasMore);
    v("isApplication", isApplication);
    v("actionType_open", actionType_open);
    v("Chan", Chan);
    v("appid", appid);
    v("hasInsert_Seconds", hasInsert_Seconds);
    v("ggtype", ggtype);
    v("startAdtime", startAdtime);
    v("Locale_area", Locale_area);
    v("isGuoNei", isGuoNei);
    v("screenOrientation", screenOrientation);
  }

  // The live ad manager, or none.
  static ADManager* _instance();
  // The live ad manager for code that cannot do without it: none is a null reference.
  static ADManager& live();
  // Class-wide and read by nothing; kept as the host build leaves it.
  static bool islandscape() { return true; }

  // ---- lifecycle ----
  void awake() override;
  void start() override;
  void update() override;

  // ---- requests (host calls) ----
  void showBanner();
  void showBanner(BoundAction adc);
  void hideBanner();
  void showInsert();
  void showInsertId(const std::string& id);
  void showInsertIdIndex(int id);
  void showInsertCloseSize(int size);
  void showFullScreenVideo();
  void showNative(int x, int y, int size);
  void hideNative();
  void showNativeImage(NativeReceiver receiver);
  void showNativeImageId(NativeReceiver receiver, const std::string& id, const std::string& adstr,
                         const std::string& btnstr, int index);
  void nativeImageBtnClicked();
  void enterGame();
  void gameOver();
  void onEvent(const std::string& str);
  void sendAdAction(const std::string& adction);
  void haoping();
  void more();
  void yizc();
  void showslts(int age, const std::string& content);
  void exitGame();
  void enterVivoGameCenter(BoundAction succcb);
  void androidToast(const std::string& str);
  void initSDK(const std::string& appid, Channel curchannel, bool isNewUrl);
  int getGGType();
  void reigstExitCb(BoundAction ecb);

  // ---- timers and rewarded video ----
  // Runs acb after `time` seconds of real time; an equal action still waiting is an error.
  void setTimeOut(BoundAction acb, float time);
  void logo();
  // Rewarded video: action1 runs when the reward is granted, falsecb when the video fails or
  // is closed early (either may be empty).
  void showVideo(BoundAction action1, BoundAction falsecb);
  // Rewarded video, listener form: the listener is told `index` back.
  void showVideo(ADCallback& adc, int index);

  // ---- host callbacks ----
  void onVideoShow();
  void onVideoComplete();
  void onVideoFailed();
  void onVideoClose();
  void onBannerClose();
  void onRetrurnBtnStr(const std::string& str);
  void enterVivoGameCenterSucccess();
  void keltoExitGame();

  // ---- read by tests and the test panel ----
  float insertTimeCountNow() const { return insertTimeCount; }
  int insertTimeLimitNow() const { return insertTimeLimit; }
  std::size_t waitingTimers() const { return times.size(); }
  engine::SceneObject* logoImage() const { return logoimg.get(); }
  engine::SceneObject* bannerTest() const { return banerobj.get(); }
  engine::SceneObject* nativeImage() const { return nativeImg.get(); }

 private:
  struct Timer {
    std::uint64_t id;
    BoundAction action;
    float secondsLeft;
  };
  // The listener of the listener form; its life is watched when it lives in the scene.
  struct Listener {
    ADCallback* target = nullptr;
    std::weak_ptr<char> life;
    bool tracksLife = false;
    ADCallback* get() const { return target && !(tracksLife && life.expired()) ? target : nullptr; }
  };

  void callHost(std::string_view method, std::initializer_list<engine::HostArg> args = {});
  bool adsOff(std::string_view refusal);  // the ad-type gate
  bool insertSpacingOpen();               // the interstitial gate
  void toast(const char* domestic, const char* overseas);
  void tickTimers(float dt);
  engine::SceneObject* findPart(std::string_view path) const;

  std::vector<Timer> times;  // in the order added
  std::vector<std::uint64_t> timerSnapshot_;
  std::uint64_t nextTimerId_ = 1;
  BoundAction action;
  BoundAction falsecb;
  Listener adcallback;
  int ADIndex = 0;
  float insertTimeCount = 0;
  int insertTimeLimit = 0;
  float bannertimejg = 15;
  float bjgcount = 0;
  float inserttime = 60;
  float insertcount = 0;
  engine::Ref<engine::SceneObject> logoimg;
  engine::Ref<engine::SceneObject> banerobj, insertobj, videoobj, fullScreenVideo, entergameCenter, native, nativeImg;
  BoundAction evgcsuccb;
  NativeReceiver snircb;
  BoundAction baneradcallback;
  BoundAction exitcb;
};

}  // namespace game

template <>
struct engine::EnumNames<game::ADManager::screenO> {
  static constexpr std::pair<game::ADManager::screenO, const char*> entries[] = {
      {game::ADManager::screenO::landscape, "landscape"}, {game::ADManager::screenO::portrait, "portrait"}};
};
template <>
struct engine::EnumNames<game::ADManager::gnhw> {
  static constexpr std::pair<game::ADManager::gnhw, const char*> entries[] = {
      {game::ADManager::gnhw::EN, "EN"}, {game::ADManager::gnhw::CN, "CN"}, {game::ADManager::gnhw::APP, "APP"}};
};
template <>
struct engine::EnumNames<game::ADManager::Channel> {
  static constexpr std::pair<game::ADManager::Channel, const char*> entries[] = {
      {game::ADManager::Channel::OPPO, "OPPO"},
      {game::ADManager::Channel::HUAWEI, "HUAWEI"},
      {game::ADManager::Channel::VIVO, "VIVO"},
      {game::ADManager::Channel::Honor, "Honor"}};
};
