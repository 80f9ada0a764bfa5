#pragma once
// The screen orientation a screen asks for. Kept per engine run (Engine::statics) so the window
// and the canvas can follow it; fixed portrait until something asks otherwise.
namespace engine {

enum class ScreenOrientation { Portrait, LandscapeLeft, AutoRotation };

// The shapes a portrait screen may take, width over height. The desktop window keeps 9:16 between
// bars; a phone's screen is taken as it is from a 3:4 tablet to a 9:21 phone (and anything
// beyond that gets bars down to the nearer end).
struct PortraitAspects {
  float narrowest = 9.0f / 16.0f;
  float widest = 9.0f / 16.0f;
  static PortraitAspects phones() { return {9.0f / 21.0f, 3.0f / 4.0f}; }
};

// What the screen does not show whole, as fractions of its height: a cut-out at the top (the
// camera's notch and the status bar), the gesture bar at the bottom.
struct SafeAreaInsets {
  float top = 0;
  float bottom = 0;
};

struct ScreenSettings {
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  PortraitAspects portrait;
  SafeAreaInsets safeArea;
};

}  // namespace engine
