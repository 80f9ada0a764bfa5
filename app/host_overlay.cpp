#include "app/host_overlay.h"

#include <cmath>

#include "engine/host/desktop_host.h"
#include "engine/host/host_bridge.h"
#include "engine/scene/screen_orientation.h"
#include "engine/render/renderer.h"
#include "engine/ui/content_fonts.h"

namespace app {

namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;
using StandIn = engine::DesktopHostView::StandIn;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};

Vec2 screenOf(engine::Engine& e) {
  return {static_cast<float>(e.input().screenWidth), static_cast<float>(e.input().screenHeight)};
}

}  // namespace

engine::DesktopHost* HostOverlay::hostOf(engine::Engine& e) {
  engine::HostBridge* bridge = engine::HostBridge::find(e);
  return bridge ? bridge->hostAs<engine::DesktopHost>() : nullptr;
}

bool HostOverlay::covering(engine::Engine& e) {
  engine::DesktopHost* host = hostOf(e);
  return host && host->view().standIn != StandIn::None;
}

Rect HostOverlay::bannerRect(Vec2 screen, float bottomInset) {
  return {0, std::round(bottomInset), screen.x, std::round(screen.y * 0.075f)};
}

float HostOverlay::bottomInset(engine::Engine& e) {
  return e.statics<engine::ScreenSettings>().safeArea.bottom * static_cast<float>(e.input().screenHeight);
}

// Side and margin both come from the width, which keeps the button square. At 1080x1920 the side
// is 119 and the margin 43, so the button starts at x = 918, y = 1758.
Rect HostOverlay::closeButtonRect(Vec2 screen) {
  float side = std::round(screen.x * 0.11f), margin = std::round(screen.x * 0.04f);
  return {screen.x - margin - side, screen.y - margin - side, side, side};
}

// The padding here must match the one gather uses to limit the text width. At 1080x1920 it is 58,
// so a 400x50 text gives a 516x166 card at (282, 877).
Rect HostOverlay::noticeRect(Vec2 screen, Vec2 textExtent) {
  float pad = std::round(screen.y * 0.03f);
  float w = textExtent.x + 2 * pad, h = textExtent.y + 2 * pad;
  return {std::round((screen.x - w) / 2), std::round((screen.y - h) / 2), w, h};
}

bool HostOverlay::takeTouch(engine::Engine& e, const engine::Touch& touch) {
  engine::DesktopHost* host = hostOf(e);
  if (!host || host->view().standIn == StandIn::None) {
    pressedClose_ = false;
    return false;
  }
  bool over = closeButtonRect(screenOf(e)).contains(touch.position);
  switch (touch.phase) {
    case engine::TouchPhase::Began: pressedClose_ = over; break;
    case engine::TouchPhase::Ended:
      // Both the press and the release must be over the button. Moves leave the flag alone, so a
      // finger may slide off and come back before it lifts.
      if (pressedClose_ && over) host->closeStandIn();
      pressedClose_ = false;
      break;
    case engine::TouchPhase::Canceled: pressedClose_ = false; break;
    default: break;
  }
  // Touches outside the button are swallowed too, which keeps them from the game underneath.
  return true;
}

void HostOverlay::gather(engine::Engine& e, engine::RenderList& list, engine::Renderer& renderer) {
  engine::DesktopHost* host = hostOf(e);
  if (!host) return;
  const engine::DesktopHostView& v = host->view();
  Vec2 screen = screenOf(e);
  float text = screen.y * 0.026f;
  // The content's fonts, as the game's own labels have them, so that a toast in either
  // language shows no missing-glyph box.
  const engine::ui::ContentFonts& fonts = engine::ui::ContentFonts::of(e);
  const engine::FontData* mainFont = fonts.main ? &fonts.main->data() : nullptr;
  const engine::FontData* fallbackFont = fonts.fallback ? &fonts.fallback->data() : nullptr;
  auto centred = [&](float size, Color color) {
    engine::TextStyle s;
    s.size = size;
    s.color = color;
    s.hAlign = engine::HAlign::Center;
    s.vAlign = engine::VAlign::Middle;
    s.wrap = true;
    s.font = mainFont;
    s.fallback = fallbackFont;
    return s;
  };

  if (v.banner) {
    Rect b = bannerRect(screen, bottomInset(e));
    list.drawRect(b, {0.16f, 0.17f, 0.2f, 0.95f});
    list.drawRect({b.x, b.yMax() - 2, b.width, 2}, {1, 0.8f, 0.2f, 1});
    list.drawText("AD  banner (desktop stand-in)", b, centred(text * 0.8f, {0.9f, 0.9f, 0.9f, 1}));
  }

  if (v.standIn != StandIn::None) {
    bool video = v.standIn != StandIn::Interstitial;
    list.drawRect({0, 0, screen.x, screen.y}, video ? Color{0.02f, 0.02f, 0.03f, 0.96f} : Color{0, 0, 0, 0.7f});
    Rect panel{screen.x * 0.1f, screen.y * 0.28f, screen.x * 0.8f, screen.y * 0.44f};
    if (!video) list.drawRect(panel, {0.97f, 0.95f, 0.9f, 1});
    const char* title = v.standIn == StandIn::Interstitial    ? "Interstitial ad"
                        : v.standIn == StandIn::RewardedVideo ? "Rewarded video"
                                                              : "Video ad";
    Color ink = video ? kWhite : kInk;
    list.drawText(title, {panel.x, panel.y + panel.height * 0.6f, panel.width, panel.height * 0.25f},
                  centred(text * 1.4f, ink));
    int secondsLeft = static_cast<int>(std::ceil(std::max(0.0, v.standInSecondsLeft)));
    scratch_ = std::to_string(secondsLeft);
    if (video) list.drawText(scratch_, {panel.x, panel.y + panel.height * 0.25f, panel.width, panel.height * 0.3f},
                             centred(text * 3, {1, 0.8f, 0.2f, 1}));
    const char* hint = v.standIn == StandIn::RewardedVideo ? "close early and the reward is lost"
                                                           : "desktop stand-in, tap X to close";
    list.drawText(hint, {panel.x, panel.y, panel.width, panel.height * 0.2f}, centred(text * 0.8f, ink));
    Rect close = closeButtonRect(screen);
    list.drawRect(close, pressedClose_ ? Color{0.55f, 0.55f, 0.58f, 1} : Color{0.85f, 0.85f, 0.88f, 1});
    list.drawText("X", close, centred(close.height * 0.6f, kInk));
  }

  if (!v.notice.empty()) {
    // A light card with a blue edge in the middle, so it does not read as a toast or an ad.
    float size = text * 1.1f;
    float pad = std::round(screen.y * 0.03f);
    Vec2 extent = renderer.measureText(v.notice, size, screen.x * 0.8f - 2 * pad, mainFont, fallbackFont);
    Rect card = noticeRect(screen, extent);
    list.drawRect({card.x - 3, card.y - 3, card.width + 6, card.height + 6}, {0.2f, 0.45f, 0.9f, 1});
    list.drawRect(card, {0.96f, 0.97f, 1, 1});
    list.drawText(v.notice, {card.x + pad - 1, card.y, extent.x + 2, card.height}, centred(size, kInk));
  }

  if (!v.toast.empty()) {
    // A dark pill above the banner, sized to the text.
    float size = text, pad = text;
    Vec2 extent = renderer.measureText(v.toast, size, screen.x * 0.8f - 2 * pad, mainFont, fallbackFont);
    float width = extent.x + 2 * pad;
    Rect pill{(screen.x - width) / 2, bannerRect(screen, bottomInset(e)).yMax() + screen.y * 0.06f, width, extent.y + 2 * pad};
    list.drawRect(pill, {0.08f, 0.08f, 0.08f, 0.85f});
    // A hair wider than measured, so the same layout does not break the line anew.
    list.drawText(v.toast, {pill.x + pad - 1, pill.y, extent.x + 2, pill.height}, centred(size, kWhite));
  }
}

}  // namespace app
