#include "engine/host/desktop_host.h"

#include <algorithm>

namespace engine {

namespace {

// A call that does not match its method's argument kinds is refused, as the phone's host
// refuses a method it lacks.
bool matches(const HostCall& call, std::string_view kinds) {
  // Equal counts are settled first, so the loop can index both. For kinds "si", a string then an
  // int passes; an int then a string, or a lone string, does not.
  if (call.args.size() != kinds.size()) return false;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const HostArg& a = call.args[i];
    bool ok = (kinds[i] == 's' && a.isString()) || (kinds[i] == 'i' && a.isInt()) || (kinds[i] == 'b' && a.isBool());
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// On unknown text, out keeps the value it had, so a caller's default survives.
bool parseVideoOutcome(std::string_view text, VideoOutcome& out) {
  if (text == "complete") out = VideoOutcome::Complete;
  else if (text == "failed") out = VideoOutcome::Failed;
  else if (text == "close") out = VideoOutcome::Close;
  else return false;
  return true;
}

const char* videoOutcomeName(VideoOutcome outcome) {
  switch (outcome) {
    case VideoOutcome::Complete: return "complete";
    case VideoOutcome::Failed: return "failed";
    case VideoOutcome::Close: return "close";
  }
  return "complete";
}

std::int32_t desktopAnswer(const DesktopHostSettings& settings, DesktopQuery query) {
  switch (query) {
    case DesktopQuery::AdType: return settings.adType;
    case DesktopQuery::Language: return settings.language;
  }
  return 0;
}

void DesktopHost::callStatic(const HostCall& call) {
  auto m = std::find_if(table_.methods.begin(), table_.methods.end(),
                        [&](const DesktopHostTable::Method& entry) { return entry.name == call.method; });
  if (m == table_.methods.end()) throw HostError("the host has no method " + call.method);
  // Both checks come before the log line and the action, so a refused call throws without changing
  // the view.
  if (!matches(call, m->args)) throw HostError("the host's " + call.method + " does not take " + call.text());
  log_.info("host: " + call.text());
  act(*m, call);
}

void DesktopHost::act(const DesktopHostTable::Method& method, const HostCall& call) {
  using StandIn = DesktopHostView::StandIn;
  const DesktopHostTable::Callbacks& cb = table_.callbacks;
  switch (method.action) {
    case DesktopAction::LogOnly: break;
    case DesktopAction::ShowBanner: view_.banner = true; break;
    case DesktopAction::HideBanner: view_.banner = false; break;
    case DesktopAction::Interstitial: showStandIn(StandIn::Interstitial, settings_.interstitialSeconds); break;
    case DesktopAction::FullScreenVideo: showStandIn(StandIn::FullScreenVideo, settings_.videoSeconds); break;
    case DesktopAction::RewardedVideo:
      if (view_.standIn == StandIn::RewardedVideo) return;  // one is playing; it answers for both
      // A failed video never reaches the view: the failure is the only callback, with no "shown"
      // before it.
      if (settings_.video == VideoOutcome::Failed) {
        send(cb.videoFailed);
        return;
      }
      // Replaces an interstitial or full-screen video on show, along with its remaining time.
      view_.standIn = StandIn::RewardedVideo;
      view_.standInSecondsLeft = settings_.videoSeconds;
      send(cb.videoShown);
      break;
    case DesktopAction::ShowNative:
      view_.native = true;
      // The arguments were checked against the row's own kinds, not against its action, so a
      // ShowNative row must declare "iii"; with fewer, at() throws.
      view_.nativeX = call.args.at(0).i32();
      view_.nativeY = call.args.at(1).i32();
      view_.nativeSize = call.args.at(2).i32();
      break;
    case DesktopAction::HideNative: view_.native = false; break;
    case DesktopAction::Toast:
      view_.toast = call.args.at(0).str();
      view_.toastSecondsLeft = settings_.toastSeconds;
      break;
    case DesktopAction::Exit: exitRequested_ = true; break;
    case DesktopAction::Notice:
      showNotice(method.notice);
      if (!method.answer.empty()) send(method.answer);
      break;
    case DesktopAction::NativeReply:
      if (callbacks_ && !method.answer.empty() && !settings_.nativeReply.empty())
        callbacks_->post(method.answer, settings_.nativeReply);
      break;
  }
}

std::int32_t DesktopHost::callActivityInt(std::string_view method) {
  auto q = std::find_if(table_.queries.begin(), table_.queries.end(),
                        [&](const DesktopHostTable::Query& entry) { return entry.name == method; });
  if (q == table_.queries.end()) throw HostError("the host activity has no method " + std::string(method));
  std::int32_t answer = desktopAnswer(settings_, q->answer);
  log_.info("host: " + activityCallText(method, answer));
  return answer;
}

void DesktopHost::showNotice(std::string_view text) {
  view_.notice = text;
  view_.noticeSecondsLeft = settings_.noticeSeconds;
}

// A second interstitial or full-screen video replaces the first and restarts the countdown.
void DesktopHost::showStandIn(DesktopHostView::StandIn kind, double seconds) {
  // A rewarded video on show is not covered; the player would lose its answer.
  if (view_.standIn == DesktopHostView::StandIn::RewardedVideo) return;
  view_.standIn = kind;
  view_.standInSecondsLeft = seconds;
}

void DesktopHost::send(const std::string& method) {
  if (callbacks_ && !method.empty()) callbacks_->post(method);
}

void DesktopHost::endRewardedVideo(bool watched) {
  view_.standIn = DesktopHostView::StandIn::None;
  view_.standInSecondsLeft = 0;
  send(watched ? table_.callbacks.videoCompleted : table_.callbacks.videoClosed);
}

void DesktopHost::update(double realSeconds) {
  if (view_.toastSecondsLeft > 0) {
    view_.toastSecondsLeft -= realSeconds;
    if (view_.toastSecondsLeft <= 0) {
      view_.toastSecondsLeft = 0;
      view_.toast.clear();
    }
  }
  // Tested by its text, not its time, so a notice given zero seconds is still cleared by the next
  // update.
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
    // An outcome of Close still plays the full time, then reports the video as closed.
    endRewardedVideo(settings_.video == VideoOutcome::Complete);
  } else {
    view_.standIn = DesktopHostView::StandIn::None;
    view_.standInSecondsLeft = 0;
  }
}

void DesktopHost::closeStandIn() {
  // Closing early counts as unwatched even when the settings say Complete. With nothing on show,
  // the lines below change nothing and no callback is sent.
  if (view_.standIn == DesktopHostView::StandIn::RewardedVideo) {
    endRewardedVideo(false);
    return;
  }
  view_.standIn = DesktopHostView::StandIn::None;
  view_.standInSecondsLeft = 0;
}

void DesktopHost::pressBack() { send(table_.callbacks.backKey); }

}  // namespace engine
