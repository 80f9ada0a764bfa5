#include "engine/host/desktop_host.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// The host activity's static methods and their argument kinds (s string, i int, b bool); a
// call that does not match is refused, as the phone's host refuses a method it lacks.
struct MethodSignature {
  std::string_view name;
  std::string_view args;
};
constexpr std::array<MethodSignature, 25> kMethods = {{
    {"initSDK", "sib"},
    {"showBanner", ""},
    {"hideBanner", ""},
    {"showInsert", ""},
    {"showInsertId", "s"},
    {"showInsertIdIndex", "i"},
    {"showInsertSzie", "i"},
    {"FullScreenVideo", ""},
    {"showVideo", ""},
    {"showNative", "iii"},
    {"hideNative", ""},
    {"showNativeImage_self", ""},
    {"showNativeImage_selfId", "sssi"},
    {"nativeImageBtnClicked_self", ""},
    {"engterGame", ""},
    {"overGame", ""},
    {"onEvent", "s"},
    {"sendAdAction", "s"},
    {"haoping", ""},
    {"more", ""},
    {"yszc", ""},
    {"slts", "is"},
    {"exitGame", ""},
    {"enterVivoGameCenter", ""},
    {"androidToast", "s"},
}};

bool matches(const HostCall& call, std::string_view kinds) {
  if (call.args.size() != kinds.size()) return false;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const HostArg& a = call.args[i];
    bool ok = (kinds[i] == 's' && a.isString()) || (kinds[i] == 'i' && a.isInt()) || (kinds[i] == 'b' && a.isBool());
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool parseVideoOutcome(std::string_view text, VideoOutcome& out) {
  if (text == "complete") out = VideoOutcome::Complete;
  else if (text == "failed") out = VideoOutcome::Failed;
  else if (text == "close") out = VideoOutcome::Close;
  else return false;
  return true;
}

void DesktopHost::callStatic(const HostCall& call) {
  auto sig = std::find_if(kMethods.begin(), kMethods.end(), [&](const MethodSignature& m) { return m.name == call.method; });
  if (sig == kMethods.end()) throw HostError("the host has no method " + call.method);
  if (!matches(call, sig->args)) throw HostError("the host's " + call.method + " does not take " + call.text());
  log_.info("host: " + call.text());

  using StandIn = DesktopHostView::StandIn;
  const std::string& m = call.method;
  if (m == "showBanner") {
    view_.banner = true;
  } else if (m == "hideBanner") {
    view_.banner = false;
  } else if (m == "showInsert" || m == "showInsertId" || m == "showInsertIdIndex" || m == "showInsertSzie") {
    showStandIn(StandIn::Interstitial, settings_.interstitialSeconds);
  } else if (m == "FullScreenVideo") {
    showStandIn(StandIn::FullScreenVideo, settings_.videoSeconds);
  } else if (m == "showVideo") {
    if (view_.standIn == StandIn::RewardedVideo) return;  // one is playing; it answers for both
    if (settings_.video == VideoOutcome::Failed) {
      send("onVideoFailed");
      return;
    }
    view_.standIn = StandIn::RewardedVideo;
    view_.standInSecondsLeft = settings_.videoSeconds;
    send("onVideoShow");
  } else if (m == "showNative") {
    view_.native = true;
    view_.nativeX = call.args[0].i32();
    view_.nativeY = call.args[1].i32();
    view_.nativeSize = call.args[2].i32();
  } else if (m == "hideNative") {
    view_.native = false;
  } else if (m == "androidToast") {
    view_.toast = call.args[0].str();
    view_.toastSecondsLeft = settings_.toastSeconds;
  } else if (m == "exitGame") {
    exitRequested_ = true;
  } else if (m == "more") {
    showNotice("More games: the store page would open here");
  } else if (m == "yszc") {
    showNotice("Privacy policy: the store page would open here");
  } else if (m == "haoping") {
    showNotice("Rating: the store's rating page would open here");
  } else if (m == "enterVivoGameCenter") {
    // The phone's host tells the game once the game centre has opened; the other store pages
    // have no answer.
    showNotice("Game centre: the store's game centre would open here");
    send("enterVivoGameCenterSucccess");
  }
  // The rest (SDK start, native pictures, game events, age notice) have no desktop counterpart
  // beyond the log line.
}

std::int32_t DesktopHost::callActivityInt(std::string_view method) {
  std::int32_t answer;
  if (method == "getGGtype") answer = settings_.adType;
  else if (method == "getLanguageType") answer = settings_.language;
  else throw HostError("the host activity has no method " + std::string(method));
  log_.info("host: " + activityCallText(method, answer));
  return answer;
}

void DesktopHost::showNotice(std::string_view text) {
  view_.notice = text;
  view_.noticeSecondsLeft = settings_.noticeSeconds;
}

void DesktopHost::showStandIn(DesktopHostView::StandIn kind, double seconds) {
  // A rewarded video on show is not covered; the player would lose its answer.
  if (view_.standIn == DesktopHostView::StandIn::RewardedVideo) return;
  view_.standIn = kind;
  view_.standInSecondsLeft = seconds;
}

void DesktopHost::send(std::string method) {
  if (callbacks_) callbacks_->post(std::move(method));
}

void DesktopHost::endRewardedVideo(bool watched) {
  view_.standIn = DesktopHostView::StandIn::None;
  view_.standInSecondsLeft = 0;
  send(watched ? "onVideoComplete" : "onVideoClose");
}

void DesktopHost::update(double realSeconds) {
  if (view_.toastSecondsLeft > 0) {
    view_.toastSecondsLeft -= realSeconds;
    if (view_.toastSecondsLeft <= 0) {
      view_.toastSecondsLeft = 0;
      view_.toast.clear();
    }
  }
  if (!view_.notice.empty()) {
    view_.noticeSecondsLeft -= realSeconds;
    if (view_.noticeSecondsLeft <= 0) {
      view_.noticeSecondsLeft = 0;
      view_.notice.clear();
    }
  }
  if (view_.standIn == DesktopHostView::StandIn::None) return;
  view_.standInSecondsLeft -= realSeconds;
  if (view_.standInSecondsLeft > 0) return;
  if (view_.standIn == DesktopHostView::StandIn::RewardedVideo) {
    endRewardedVideo(settings_.video == VideoOutcome::Complete);
  } else {
    view_.standIn = DesktopHostView::StandIn::None;
    view_.standInSecondsLeft = 0;
  }
}

void DesktopHost::closeStandIn() {
  if (view_.standIn == DesktopHostView::StandIn::RewardedVideo) {
    endRewardedVideo(false);
    return;
  }
  view_.standIn = DesktopHostView::StandIn::None;
  view_.standInSecondsLeft = 0;
}

void DesktopHost::pressBack() { send("keltoExitGame"); }

}  // namespace engine
