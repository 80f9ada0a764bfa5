#include "game/platform/ad_manager.h"

#include <algorithm>

#include "engine/host/host_bridge.h"
#include "engine/scene/fields.h"
#include "engine/ui/rect_transform.h"
#include "game/core/market.h"
#include "game/platform/host_methods.h"

namespace game {

namespace {
struct ADManagerSlot {
  engine::Ref<ADManager> instance;
};

// OPPO and Honor both fall to the default and are sent as 0, so the host cannot tell them apart by
// this code.
int channelCode(ADManager::Channel c) {
  switch (c) {
    case ADManager::Channel::VIVO: return 2;
    case ADManager::Channel::HUAWEI: return 1;
    default: return 0;
  }
}
}  // namespace

// The slot lives in the current engine's statics, so without a current engine the answer is null
// instead of a failed lookup.
ADManager* ADManager::_instance() {
  if (!engine::Engine::hasCurrent()) return nullptr;
  return engine::Engine::current().statics<ADManagerSlot>().instance.get();
}

ADManager& ADManager::live() {
  ADManager* ads = _instance();
  if (!ads) throw engine::NullReferenceError();
  return *ads;
}

// ---------------------------------------------------------------- creation and start

void ADManager::awake() {
  engine::Log& log = engine().log();
  log.info("===awake==");
  auto& slot = engine().statics<ADManagerSlot>();
  if (!slot.instance) {
    slot.instance = this;
    setMarketSource(engine(), *this, lifeToken());
  } else if (slot.instance.get() != this) {
    engine().destroy(&object());
  }
  engine().dontDestroyOnLoad(object());
  isGuoNei = Locale_area != gnhw::EN;
  // A host that cannot answer raises here: ggtype keeps its scene value and the SDK stays off.
  ggtype = getGGType();
  if (actionType_open) initSDK(appid, Chan, true);
}

// Null when the path does not exist; start stores the result as it is.
engine::SceneObject* ADManager::findPart(std::string_view path) const {
  engine::Transform* t = transform().find(path);
  return t ? &t->object() : nullptr;
}

void ADManager::start() {
  // A second ad manager is on its way out; it asks the host for nothing more.
  if (object().destroyPending()) return;
  engine().log().info("===Start==");
  // Seconds between interstitial requests. Another ggtype leaves the limit at 0, so the spacing
  // gate then refuses nothing.
  switch (ggtype) {
    case 1: insertTimeLimit = 60; break;
    case 2: insertTimeLimit = 20; break;
    case 3: insertTimeLimit = 1; break;
    default: break;
  }
  native = findPart("Canvas_AD/ADTest/native");
  nativeImg = findPart("Canvas_AD/ADTest/nativeImg");
  logoimg = findPart("Canvas_AD/Image");
  insertobj = findPart("Canvas_AD/ADTest/InsertTest");
  banerobj = findPart("Canvas_AD/ADTest/bannerTest");
  videoobj = findPart("Canvas_AD/ADTest/videoTest");
  fullScreenVideo = findPart("Canvas_AD/ADTest/InsertVideo");
  entergameCenter = findPart("Canvas_AD/ADTest/gameCenterDialog");

  // The banner placeholder sits on the bottom edge of the screen: its centre half its height up.
  auto* bannerRect = banerobj->getComponent<engine::ui::RectTransform>();
  if (!bannerRect) throw engine::NullReferenceError("bannerTest has no rectangle");
  engine::Transform& banner = banerobj->transform();
  engine::Vec3 p = banner.position();
  banner.setPosition({p.x, bannerRect->rect().height / 2, p.z});

  if (!isApplication) {
    if (isGuoNei) {
      logoimg->setActive(true);
      // Runs logo() by name after 2.5 s, so the string and the method name have to change
      // together.
      invoke("logo", 2.5);
    } else {
      logoimg->setActive(false);
    }
  }
  // Asks for the first banner at once; the repeats come from update, one bannertimejg (15 s)
  // apart.
  showBanner();
}

// ---------------------------------------------------------------- frame tick

void ADManager::update() {
  if (object().destroyPending()) return;
  // Real time throughout: pausing the game's time scale does not stop the ad timers.
  float dt = time().unscaledDeltaTime;
  if (insertTimeCount > 0) insertTimeCount -= dt;
  bjgcount += dt;
  if (bjgcount >= bannertimejg) {
    bjgcount = 0;
    showBanner();
  }
  // Overseas only. The counter restarts whether or not showInsert gets past its gates, so a
  // refused attempt is followed by another only after a full inserttime of 60 s.
  if (!isGuoNei && hasInsert_Seconds) {
    insertcount += dt;
    if (insertcount >= inserttime) {
      insertcount = 0;
      showInsert();
    }
  }
  tickTimers(dt);
}

// Walks a snapshot of ids instead of the table itself, because a callback may add entries and so
// move the vector's storage. Each id is looked up again before use.
void ADManager::tickTimers(float dt) {
  if (times.empty()) return;
  // Entries added by a callback wait for the next tick; the snapshot keeps its capacity.
  timerSnapshot_.clear();
  for (const Timer& t : times) timerSnapshot_.push_back(t.id);
  for (std::uint64_t id : timerSnapshot_) {
    auto it = std::find_if(times.begin(), times.end(), [id](const Timer& t) { return t.id == id; });
    if (it == times.end()) continue;
    it->secondsLeft -= dt;
    if (it->secondsLeft > 0) continue;
    // A copy, because the callback may call setTimeOut and reallocate the table while the action
    // is still running.
    BoundAction due = it->action;
    // Each callback is its own boundary: one that fails is logged and still leaves the table,
    // instead of failing again every frame and holding up the entries behind it.
    engine().guarded([&] { due(); });
    // Erased by id, since the iterator may no longer be valid. Until this line the entry is still
    // in the table, so setTimeOut with an equal action from inside the callback throws.
    std::erase_if(times, [id](const Timer& t) { return t.id == id; });
  }
}

// Equality is target plus method name, not the time, so an action already waiting cannot be
// rescheduled by adding it again. A new entry first loses time on the next tick.
void ADManager::setTimeOut(BoundAction acb, float time) {
  for (const Timer& t : times)
    if (t.action.sameAs(acb))
      throw std::invalid_argument("An item with the same key has already been added: " +
                                  (acb.methodName().empty() ? std::string("callback") : acb.methodName()));
  times.push_back({nextTimerId_++, std::move(acb), time});
}

void ADManager::logo() { logoimg->setActive(false); }

// ---------------------------------------------------------------- gates

void ADManager::callHost(std::string_view method, std::initializer_list<engine::HostArg> args) {
  // calssl is a scene setting and names the class for every call made here; only getGGType goes
  // another way, through the activity.
  engine::HostBridge::require(engine()).callStatic(calssl, method, args);
}

// True means the caller must stop. Hiding, reporting and store calls do not ask this gate, so they
// reach the host even when ggtype is 0.
bool ADManager::adsOff(std::string_view refusal) {
  if (ggtype != 0) return false;
  engine().log().info(refusal);
  return true;
}

bool ADManager::insertSpacingOpen() {
  if (insertTimeCount > 0) {
    engine().log().infof("==插屏间隔未到=={0}", engine::formatFloat(insertTimeCount));
    return false;
  }
  insertTimeCount = static_cast<float>(insertTimeLimit);
  return true;
}

// ---------------------------------------------------------------- requests

void ADManager::showBanner() {
  if (adsOff("==ggtype=0=")) return;
  engine().log().info("==showBanner==");
  callHost(HostMethod::showBanner);
}

void ADManager::showBanner(BoundAction adc) {
  if (adsOff("==ggtype=0=")) return;
  baneradcallback = std::move(adc);
  engine().log().info("==showBanner==");
  callHost(HostMethod::showBanner);
}

void ADManager::hideBanner() {
  engine().log().info("====unit=====hideBanner");
  callHost(HostMethod::hideBanner);
}

void ADManager::showInsert() {
  // The order matters: with ads off the spacing gate is not reached, so the countdown is not
  // restarted for a request that never leaves.
  if (adsOff("==ggtype == 0==") || !insertSpacingOpen()) return;
  engine().log().info("==showInsert==");
  callHost(HostMethod::showInsert);
}

void ADManager::showInsertId(const std::string& id) {
  if (adsOff("==ggtype == 0==") || !insertSpacingOpen()) return;
  engine().log().info("==showInsertId==" + id);
  callHost(HostMethod::showInsertId, {id});
}

void ADManager::showInsertIdIndex(int id) {
  if (adsOff("==ggtype == 0==") || !insertSpacingOpen()) return;
  engine().log().info("==showInsertIdIndex==" + std::to_string(id));
  callHost(HostMethod::showInsertIdIndex, {id});
}

void ADManager::showInsertCloseSize(int size) {
  if (adsOff("==ggtype == 0==") || !insertSpacingOpen()) return;
  engine().log().info("==showInsert==");
  callHost(HostMethod::showInsertSzie, {size});
}

// Checks only the ad type; it neither waits for the interstitial spacing nor restarts it.
void ADManager::showFullScreenVideo() {
  if (adsOff("==ggtype == 0==")) return;
  engine().log().info("====unit=====showFullScreenVideo");
  callHost(HostMethod::FullScreenVideo);
}

void ADManager::showNative(int x, int y, int size) {
  if (adsOff("==ggtype == 0==")) return;
  engine().log().info("====unit=====showNative");
  callHost(HostMethod::showNative, {x, y, size});
}

void ADManager::hideNative() {
  engine().log().info("====unit=====hideNative");
  callHost(HostMethod::hideNative);
}

// The receiver is stored before the gate, and with ads off it gets nullopt before this call
// returns. Otherwise it waits for onRetrurnBtnStr.
void ADManager::showNativeImage(NativeReceiver receiver) {
  snircb = std::move(receiver);
  if (ggtype == 0) {
    if (snircb) snircb(std::nullopt);
    engine().log().info("==ggtype == 0==");
    return;
  }
  engine().log().info("====unit=====showNativeImage");
  callHost(HostMethod::showNativeImage_self);
}

void ADManager::showNativeImageId(NativeReceiver receiver, const std::string& id, const std::string& adstr,
                                  const std::string& btnstr, int index) {
  snircb = std::move(receiver);
  if (ggtype == 0) {
    if (snircb) snircb(std::nullopt);
    engine().log().info("==ggtype == 0==");
    return;
  }
  engine().log().info("====unit=====showNativeImage");
  callHost(HostMethod::showNativeImage_selfId, {id, adstr, btnstr, index});
}

void ADManager::nativeImageBtnClicked() {
  engine().log().info("====unit=====nativeImageBtnClicked");
  callHost(HostMethod::nativeImageBtnClicked_self);
}

void ADManager::enterGame() {
  engine().log().info("enterGame");
  callHost(HostMethod::engterGame);
}

void ADManager::gameOver() {
  engine().log().info("gameOver");
  callHost(HostMethod::overGame);
}

void ADManager::onEvent(const std::string& str) {
  engine().log().info("====unit=====onEvent:" + str);
  callHost(HostMethod::onEvent, {str});
}

void ADManager::sendAdAction(const std::string& adction) { callHost(HostMethod::sendAdAction, {adction}); }

void ADManager::haoping() { callHost(HostMethod::haoping); }

void ADManager::more() {
  engine().log().info("==more==");
  callHost(HostMethod::more);
}

void ADManager::yizc() {
  engine().log().info("==yszc==");
  callHost(HostMethod::yszc);
}

void ADManager::showslts(int age, const std::string& content) { callHost(HostMethod::slts, {age, content}); }

// The gates may refuse the interstitial, but the exit request goes out either way.
void ADManager::exitGame() {
  showInsert();
  callHost(HostMethod::exitGame);
}

void ADManager::enterVivoGameCenter(BoundAction succcb) {
  evgcsuccb = std::move(succcb);
  callHost(HostMethod::enterVivoGameCenter);
}

void ADManager::androidToast(const std::string& str) { callHost(HostMethod::androidToast, {str}); }

void ADManager::initSDK(const std::string& id, Channel curchannel, bool isNewUrl) {
  callHost(HostMethod::initSDK, {id, channelCode(curchannel), isNewUrl});
}

int ADManager::getGGType() {
  ggtype = engine::HostBridge::require(engine()).callActivityInt(HostMethod::getGGtype);
  // Overseas the host's answer is replaced by 3, so ads are on there whatever the host said, with
  // a spacing of 1 s.
  if (!isGuoNei) ggtype = 3;
  engine().log().info("==ggtype==" + std::to_string(ggtype));
  return ggtype;
}

void ADManager::reigstExitCb(BoundAction ecb) { exitcb = std::move(ecb); }

// ---------------------------------------------------------------- rewarded video

void ADManager::showVideo(BoundAction action1, BoundAction falsecb1) {
  action = std::move(action1);
  falsecb = std::move(falsecb1);
  if (ggtype != 0) {
    engine().log().info("==showVideo==");
    callHost(HostMethod::showVideo);
    return;
  }
  // Ads are off: the player is rewarded without a video.
  onVideoComplete();
}

void ADManager::showVideo(ADCallback& adc, int index) {
  // onVideoComplete prefers action to the listener, so an action left from an earlier video would
  // otherwise take this reward.
  action = nullptr;
  engine().log().info("==showVideo==");
  adcallback.target = &adc;
  // A listener that is an engine Lifetime is watched through its token and skipped once destroyed.
  // Any other is held as a bare pointer, so its owner must keep it alive until the host has
  // answered.
  if (auto* life = dynamic_cast<engine::Lifetime*>(&adc)) {
    adcallback.life = life->lifeToken();
    adcallback.tracksLife = true;
  } else {
    adcallback.life.reset();
    adcallback.tracksLife = false;
  }
  ADIndex = index;
  if (ggtype == 0) {
    engine().log().info("==ggtype=0=");
    onVideoComplete();
    return;
  }
  callHost(HostMethod::showVideo);
}

// Picks the text by region. Each toast is a host call of its own, made even when ads are off.
void ADManager::toast(const char* domestic, const char* overseas) { androidToast(isGuoNei ? domestic : overseas); }

void ADManager::onVideoShow() {
  engine().log().info("==onVideoShow==");
  if (ADCallback* l = adcallback.get()) l->onVideoShow(ADIndex);
  toast("观看完整视频可获得奖励", "Watch the full video for a reward");
}

void ADManager::onVideoComplete() {
  // Without the receiver object in the scene there is no reward, no listener call and no toast.
  if (!engine().find(kHostReceiver)) {
    engine().log().info("ADManager");
    return;
  }
  engine().log().info("==onVideoComplete==");
  if (action) {
    action();
  } else if (ADCallback* l = adcallback.get()) {
    l->onVideoComplete(ADIndex);
  }
  toast("成功获得奖励", "Reward for success");
}

// The listener hears first, then falsecb, then the player; the same order holds in onVideoClose.
void ADManager::onVideoFailed() {
  engine().log().info("==onVideoFailed==");
  if (ADCallback* l = adcallback.get()) l->onVideoFailed(ADIndex);
  if (falsecb) falsecb();
  toast("暂时无广告", "No advertising for the time being");
}

void ADManager::onVideoClose() {
  engine().log().info("==onVideoClose==");
  if (ADCallback* l = adcallback.get()) l->onVideoClose(ADIndex);
  if (falsecb) falsecb();
  toast("未观看完整视频无法获得奖励", "No reward for not watching full video");
}

// ---------------------------------------------------------------- other host callbacks

void ADManager::onBannerClose() {
  if (baneradcallback) baneradcallback();
}

void ADManager::onRetrurnBtnStr(const std::string& str) {
  // The text is passed on even when empty; nullopt is kept for the case of ads being off.
  if (snircb) snircb(str);
}

void ADManager::enterVivoGameCenterSucccess() {
  if (evgcsuccb) evgcsuccb();
}

void ADManager::keltoExitGame() {
  engine().log().info("==keltoExitGame==");
  if (exitcb) exitcb();
}

}  // namespace game
