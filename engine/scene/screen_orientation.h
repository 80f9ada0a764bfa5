#pragma once
// The screen orientation a screen asks for. Kept per engine run (Engine::statics) so the window
// and the canvas can follow it; fixed portrait until something asks otherwise.
namespace engine {

enum class ScreenOrientation { Portrait, LandscapeLeft, AutoRotation };

struct ScreenSettings {
  ScreenOrientation orientation = ScreenOrientation::Portrait;
};

}  // namespace engine
