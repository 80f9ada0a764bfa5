/*
 * Enters this folder's component types in the engine's type registry, each under a fixed name with
 * the methods that can be called by name. Host callbacks, delayed calls and button bindings reach
 * their methods through these strings, so a renamed string must be changed at its users too.
 * Methods that need no unpacking are given as member pointers; those with integer arguments go
 * through small lambdas, which use intArg to reject a call with too few arguments.
 */
#include "engine/scene/type_registry.h"
#include "game/game_types.h"
#include "game/platform/ad_manager.h"
#include "game/platform/ad_triggers.h"
#include "game/platform/demo_panel.h"
#include "game/platform/domestic_show.h"
#include "game/platform/host_methods.h"
#include "game/platform/image_download_helper.h"
#include "game/platform/loading_enable.h"
#include "game/platform/native_selfad.h"
#include "game/platform/page_buttons.h"
#include "game/platform/platform_manager.h"
#include "game/platform/vivo_script.h"

namespace game {

namespace {

// Checks for presence first, since intOr would otherwise put its fallback 0 in place of a missing
// argument. Indexes count from 0 but the message counts from 1: asking for index 2 when two
// arguments were given reports "showNative needs argument 3".
int intArg(const engine::OpArgs& a, std::size_t i, const char* op) {
  if (!a.has(i)) throw engine::OperationError(std::string(op) + " needs argument " + std::to_string(i + 1));
  return a.intOr(i, 0);
}

}  // namespace

void registerPlatformTypes(engine::TypeRegistry& r) {
  using A = ADManager;
  using Args = engine::OpArgs;
  // The callback names come from HostCallback, as do those in desktopHostTable, so the name a host
  // sends and the name registered here stay the same when a constant changes.
  r.add<ADManager>("ADManager")
      // host callbacks, delivered by name
      .op(HostCallback::onVideoShow, &A::onVideoShow)
      .op(HostCallback::onVideoComplete, &A::onVideoComplete)
      .op(HostCallback::onVideoFailed, &A::onVideoFailed)
      .op(HostCallback::onVideoClose, &A::onVideoClose)
      .op(HostCallback::onBannerClose, &A::onBannerClose)
      .op(HostCallback::onRetrurnBtnStr, &A::onRetrurnBtnStr)
      .op(HostCallback::enterVivoGameCenterSucccess, &A::enterVivoGameCenterSucccess)
      .op(HostCallback::keltoExitGame, &A::keltoExitGame)
      // the delayed call of the start-up logo
      .op("logo", &A::logo)
      // requests, for buttons and the scenario runner
      .op("showBanner", [](A& a, const Args&) { a.showBanner(); })
      .op("hideBanner", &A::hideBanner)
      .op("showInsert", &A::showInsert)
      .op("showInsertId", &A::showInsertId)
      .op("showInsertIdIndex", [](A& a, const Args& x) { a.showInsertIdIndex(intArg(x, 0, "showInsertIdIndex")); })
      .op("showInsertCloseSize", [](A& a, const Args& x) { a.showInsertCloseSize(intArg(x, 0, "showInsertCloseSize")); })
      .op("showFullScreenVideo", &A::showFullScreenVideo)
      .op("showNative",
          [](A& a, const Args& x) {
            // C++ leaves the evaluation order of these three calls open, so when several arguments
            // are missing, the error may name any one of them.
            a.showNative(intArg(x, 0, "showNative"), intArg(x, 1, "showNative"), intArg(x, 2, "showNative"));
          })
      .op("hideNative", &A::hideNative)
      .op("nativeImageBtnClicked", &A::nativeImageBtnClicked)
      .op("enterGame", &A::enterGame)
      .op("gameOver", &A::gameOver)
      .op("onEvent", &A::onEvent)
      .op("sendAdAction", &A::sendAdAction)
      .op("haoping", &A::haoping)
      .op("more", &A::more)
      .op("yizc", &A::yizc)
      .op("showslts", [](A& a, const Args& x) { a.showslts(intArg(x, 0, "showslts"), x.strOr(1, "")); })
      .op("exitGame", &A::exitGame)
      .op("androidToast", &A::androidToast)
      .op("getGGType", &A::getGGType);
  // Only Init can be called by name; ShowRewardAd takes C++ callbacks and is not registered.
  r.add<PlatformManager_ZAP>("PlatformManager_ZAP").op("Init", &PlatformManager_ZAP::Init);

  // the ad trigger components; their operations are delayed calls and button bindings
  r.add<ADGGType>("ADGGType").op("iv", &ADGGType::iv);
  r.add<InertEnable>("InertEnable").op("iv", &InertEnable::iv);
  r.add<VivoScript>("VivoScript").op("clickbtn", &VivoScript::clickbtn).op("open", &VivoScript::open);
  // start is a virtual override and needs no entry; only the click handler is called by name.
  r.add<MoreScript>("MoreScript").op("clickMore", &MoreScript::clickMore);
  r.add<YszcScripte>("YszcScripte").op("clickMore", &YszcScripte::clickMore);
  r.add<guoneishow>("guoneishow");
  // loadingEnable::start passes this same string to invoke, so the two must change together.
  r.add<loadingEnable>("loadingEnable").op("dispear", &loadingEnable::dispear);
  r.add<ImageDownloadHelper>("ImageDownloadHelper");

  using D = Demo;
  // The names follow Demo's own methods, whose spelling differs in places from ADManager's:
  // hidNative and exitgame here, hideNative and exitGame there.
  r.add<Demo>("Demo")
      .op("hide", &D::hide)
      .op("show", &D::show)
      .op("showInsert", &D::showInsert)
      .op("showInsertid", &D::showInsertid)
      .op("showInsertSize", &D::showInsertSize)
      .op("showInsertVideo", &D::showInsertVideo)
      .op("showVideo", &D::showVideo)
      .op("showBanner", &D::showBanner)
      .op("hideBanner", &D::hideBanner)
      .op("showNative", &D::showNative)
      .op("hidNative", &D::hidNative)
      .op("showNativeImg", &D::showNativeImg)
      .op("nativeImageBtnClicked", &D::nativeImageBtnClicked)
      .op("onEvent", &D::onEvent)
      .op("adaction", &D::adaction)
      .op("haoping", &D::haoping)
      .op("slts", &D::slts)
      .op("more", &D::more)
      .op("yszc", &D::yszc)
      .op("exitgame", &D::exitgame)
      .op("enterGameCenter", &D::enterGameCenter);
  // onReply has no entry because the reply reaches it through the callback given to ADManager.
  // requestAd needs one: onEnable invokes it by this name when there is no manager.
  r.add<Native_Selfad>("Native_Selfad")
      .op("flushAd", &Native_Selfad::flushAd)
      .op("onAdClick", &Native_Selfad::onAdClick)
      // the request the activation schedules
      .op("requestAd", &Native_Selfad::requestAd);
}

}  // namespace game
