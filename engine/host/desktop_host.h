#pragma once
// The desktop host: plays the host application's part when the game runs on a desktop. It
// answers the activity's queries from its settings, logs every request, keeps the state of the
// ad stand-ins and toasts for a window to draw, and answers a rewarded video the way a phone's
// ad SDK would: "onVideoShow" at once and, after a few seconds of real time, "onVideoComplete"
// (or, when told to, "onVideoFailed" or "onVideoClose"). A store page the game asks for (more
// games, privacy policy, rating, game centre) cannot open on a desktop, so a short notice names
// it instead.
#include <cstdint>
#include <string>

#include "engine/host/host.h"
#include "engine/log/log.h"

namespace engine {

enum class VideoOutcome { Complete, Failed, Close };

struct DesktopHostSettings {
  std::int32_t adType = 1;    // the answer to "getGGtype"
  std::int32_t language = 2;  // the answer to "getLanguageType"
  VideoOutcome video = VideoOutcome::Complete;
  double videoSeconds = 3;         // real time a rewarded or full-screen video plays
  double interstitialSeconds = 3;  // real time an interstitial stays unless closed
  double toastSeconds = 2;
  double noticeSeconds = 2;  // real time a store-page notice stays
};

// What the window draws over the game.
struct DesktopHostView {
  enum class StandIn { None, Interstitial, FullScreenVideo, RewardedVideo };
  bool banner = false;
  bool native = false;
  std::int32_t nativeX = 0, nativeY = 0, nativeSize = 0;
  StandIn standIn = StandIn::None;
  double standInSecondsLeft = 0;
  std::string toast;  // empty when none shows
  double toastSecondsLeft = 0;
  std::string notice;  // the store page that would have opened; empty when none shows
  double noticeSecondsLeft = 0;
};

class DesktopHost final : public Host {
 public:
  DesktopHost(DesktopHostSettings settings, Log& log) : settings_(settings), log_(log) {}

  void callStatic(const HostCall& call) override;
  std::int32_t callActivityInt(std::string_view method) override;
  void attach(HostCallbacks& callbacks) override { callbacks_ = &callbacks; }
  void update(double realSeconds) override;

  const DesktopHostSettings& settings() const { return settings_; }
  const DesktopHostView& view() const { return view_; }

  // ---- the player, through the window ----
  // Closes the interstitial or video on show; a rewarded video closed early earns nothing.
  void closeStandIn();
  // The phone's back key: the host asks the game whether to exit.
  void pressBack();
  // The game asked the host to exit ("exitGame"); the window closes when it sees this.
  bool exitRequested() const { return exitRequested_; }

 private:
  void send(std::string method);
  void showNotice(std::string_view text);
  void showStandIn(DesktopHostView::StandIn kind, double seconds);
  void endRewardedVideo(bool watched);

  DesktopHostSettings settings_;
  Log& log_;
  HostCallbacks* callbacks_ = nullptr;
  DesktopHostView view_;
  bool exitRequested_ = false;
};

// "complete", "failed", "close"; false for anything else.
bool parseVideoOutcome(std::string_view text, VideoOutcome& out);

}  // namespace engine
