#pragma once
// The desktop host: plays the host application's part when a game runs on a desktop. The game
// gives it the table of the host's methods and what each does on a desktop; from it the host
// answers the activity's queries from its settings, logs every request, keeps the state of the
// ad stand-ins and toasts for a window to draw, and answers a rewarded video the way a phone's
// ad SDK would: "shown" at once and, after a few seconds of real time, "completed" (or, when
// told to, "failed" or "closed"). A store page cannot open on a desktop, so a short notice names
// it instead.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/host/host.h"
#include "engine/log/log.h"

namespace engine {

enum class VideoOutcome { Complete, Failed, Close };

struct DesktopHostSettings {
  std::int32_t adType = 1;    // the answer to the ad type query
  std::int32_t language = 2;  // the answer to the language query
  VideoOutcome video = VideoOutcome::Complete;
  double videoSeconds = 3;         // real time a rewarded or full-screen video plays
  double interstitialSeconds = 3;  // real time an interstitial stays unless closed
  double toastSeconds = 2;
  double noticeSeconds = 2;  // real time a store-page notice stays
  // The native ad the desktop answers with (the host's reply string); none: no answer.
  std::string nativeReply{};
};

// What one of the host's static methods does on a desktop (beyond its log line).
enum class DesktopAction {
  LogOnly,
  ShowBanner,
  HideBanner,
  Interstitial,
  FullScreenVideo,
  RewardedVideo,
  ShowNative,  // three ints: x, y, size
  HideNative,
  Toast,       // one string: the text
  Exit,
  Notice,      // shows `notice`, then sends `answer` when one is given
  NativeReply, // sends `answer` with the settings' native ad reply, when they have one
};

// An activity query the desktop answers from its settings.
enum class DesktopQuery { AdType, Language };

struct DesktopHostTable {
  // Every member has a default, so table rows may stop after the ones they need.
  struct Method {
    std::string name{};
    std::string args{};  // argument kinds, one letter each: s string, i int, b bool
    DesktopAction action = DesktopAction::LogOnly;
    std::string notice{};
    std::string answer{};
  };
  struct Query {
    std::string name;
    DesktopQuery answer;
  };
  // The callbacks the host sends.
  struct Callbacks {
    std::string videoShown, videoCompleted, videoFailed, videoClosed;
    std::string backKey;  // the phone's back key
  };
  std::vector<Method> methods;
  std::vector<Query> queries;
  Callbacks callbacks;
};

// What the settings answer to a query.
std::int32_t desktopAnswer(const DesktopHostSettings& settings, DesktopQuery query);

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
  DesktopHost(DesktopHostTable table, DesktopHostSettings settings, Log& log)
      : table_(std::move(table)), settings_(settings), log_(log) {}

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
  // The game asked the host to exit; the window closes when it sees this.
  bool exitRequested() const { return exitRequested_; }

 private:
  void send(const std::string& method);
  void act(const DesktopHostTable::Method& method, const HostCall& call);
  void showNotice(std::string_view text);
  void showStandIn(DesktopHostView::StandIn kind, double seconds);
  void endRewardedVideo(bool watched);

  DesktopHostTable table_;
  DesktopHostSettings settings_;
  Log& log_;
  HostCallbacks* callbacks_ = nullptr;
  DesktopHostView view_;
  bool exitRequested_ = false;
};

// "complete", "failed", "close"; false for anything else.
bool parseVideoOutcome(std::string_view text, VideoOutcome& out);
const char* videoOutcomeName(VideoOutcome outcome);

}  // namespace engine
