#pragma once
// The desktop host's stand-ins, drawn by the host over everything the game draws (never by
// the game's canvas): a banner strip at the bottom while a banner shows, an interstitial with
// a close button, a video with its countdown (a rewarded one closed early earns nothing),
// toasts, and a notice card in the middle naming a store page that would have opened. While an interstitial or video covers the game, touches go to the host: the close
// button takes a press and release over it, and nothing reaches the game.
#include <string>

#include "engine/input/input.h"
#include "engine/math/rect.h"
#include "engine/render/scene_renderer.h"

namespace engine {
class DesktopHost;
}

namespace app {

class HostOverlay final : public engine::SceneLayer {
 public:
  void gather(engine::Engine& engine, engine::RenderList& list, engine::Renderer& renderer) override;

  // Whether the host covers the game (an interstitial or a video is on show).
  static bool covering(engine::Engine& engine);
  // Offers the frame's first touch to the host; true when the host took it (the game must
  // not see it).
  bool takeTouch(engine::Engine& engine, const engine::Touch& touch);

  // Layout in screen pixels (origin bottom-left), for drawing and hit tests alike.
  // The banner sits on the gesture bar's top edge (`bottomInset` pixels up), as a phone's does.
  static engine::Rect bannerRect(engine::Vec2 screen, float bottomInset = 0);
  // The bottom inset of the run's safe area, in screen pixels.
  static float bottomInset(engine::Engine& engine);
  static engine::Rect closeButtonRect(engine::Vec2 screen);
  // The store-page notice card: centred, as wide as its text needs (up to most of the screen).
  static engine::Rect noticeRect(engine::Vec2 screen, engine::Vec2 textExtent);

 private:
  static engine::DesktopHost* hostOf(engine::Engine& engine);
  bool pressedClose_ = false;
  std::string scratch_;
};

}  // namespace app
