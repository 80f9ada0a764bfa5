/*
 * Describes the game's host interface as one constant table for the engine's desktop host: each
 * row pairs a method name with its argument kinds and, where the desktop reacts, an action, a
 * notice text and an answering callback. The recording host takes its list of queries from the
 * same table, so both hosts know the same ones. The canned native ad reply is built here too, in
 * the format that Native_Selfad parses.
 */
#include "game/platform/host_methods.h"

#include "engine/host/recording_host.h"

namespace game {

const engine::DesktopHostTable& desktopHostTable() {
  using A = engine::DesktopAction;
  using M = HostMethod;
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. The kinds string has one letter per argument: "sssi" is three strings and an integer.
  // Fields are positional, so a row with a callback but no text passes "" in between.
  static const engine::DesktopHostTable table{
      .methods =
          {
              {M::initSDK, "sib"},
              {M::showBanner, "", A::ShowBanner},
              {M::hideBanner, "", A::HideBanner},
              {M::showInsert, "", A::Interstitial},
              {M::showInsertId, "s", A::Interstitial},
              {M::showInsertIdIndex, "i", A::Interstitial},
              {M::showInsertSzie, "i", A::Interstitial},
              {M::FullScreenVideo, "", A::FullScreenVideo},
              {M::showVideo, "", A::RewardedVideo},
              {M::showNative, "iii", A::ShowNative},
              {M::hideNative, "", A::HideNative},
              {M::showNativeImage_self, ""},
              // The desktop answers with its own ad (DesktopHostSettings::nativeReply); a click
              // would open the advertiser's page on a phone.
              {M::showNativeImage_selfId, "sssi", A::NativeReply, "", HostCallback::onRetrurnBtnStr},
              {M::nativeImageBtnClicked_self, "", A::Notice, "Native ad: the advertiser's page would open here"},
              {M::engterGame, ""},
              {M::overGame, ""},
              {M::onEvent, "s"},
              {M::sendAdAction, "s"},
              {M::haoping, "", A::Notice, "Rating: the store's rating page would open here"},
              {M::more, "", A::Notice, "More games: the store page would open here"},
              {M::yszc, "", A::Notice, "Privacy policy: the store page would open here"},
              {M::slts, "is"},
              {M::exitGame, "", A::Exit},
              // The phone's host tells the game once the game centre has opened; the other
              // store pages have no answer.
              {M::enterVivoGameCenter, "", A::Notice, "Game centre: the store's game centre would open here",
               HostCallback::enterVivoGameCenterSucccess},
              {M::androidToast, "s", A::Toast},
          },
      .queries = {{M::getGGtype, engine::DesktopQuery::AdType}, {M::getLanguageType, engine::DesktopQuery::Language}},
      .callbacks = {.videoShown = HostCallback::onVideoShow,
                    .videoCompleted = HostCallback::onVideoComplete,
                    .videoFailed = HostCallback::onVideoFailed,
                    .videoClosed = HostCallback::onVideoClose,
                    .backKey = HostCallback::keltoExitGame},
  };
  return table;
}

std::string desktopNativeReply(const std::string& address) {
  // Native_Selfad cuts the tail ".short.webp" off, so the picture loaded is ad_picture.webp. The
  // address must hold no ',' or ';', which separate the fields.
  return "clickBnText,Play now;logo," + address + "/ad_logo.png;img," + address + "/ad_picture.webp.short.webp;icon,";
}

void answerLikeTheDesktop(engine::RecordingHost& host, const engine::DesktopHostSettings& settings) {
  // Walks the table's queries, so one added there gets its answer here as well.
  for (const auto& q : desktopHostTable().queries) host.setAnswer(q.name, engine::desktopAnswer(settings, q.answer));
}

}  // namespace game
