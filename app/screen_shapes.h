#pragma once
// The screens of real phones on the desktop: a few named device profiles (size, the shapes the
// screen may take, the cut-out and the gesture bar) and the `--safe-area TOP,BOTTOM` option.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/screen_orientation.h"

namespace app {

// What a run's screen is like beyond its size: the phones' range of shapes (a device or a
// safe area was asked for), its insets.
struct ScreenShapeOptions {
  bool phoneShapes = false;
  engine::SafeAreaInsets safeArea;
  void applyTo(engine::ScreenSettings& screen) const;
};

struct DeviceProfile {
  std::string name;
  int width = 0, height = 0;  // the screen in pixels, as the window shows it
  int cutoutTop = 0, gestureBarBottom = 0;  // pixels of that screen
  // The phones' shapes and its insets.
  ScreenShapeOptions shape() const;
};

// tablet-3x4, phone-9x16, phone-9x21.
const std::vector<DeviceProfile>& deviceProfiles();
const DeviceProfile* findDeviceProfile(std::string_view name);

// "TOP,BOTTOM" in whole pixels of a screen `height` pixels tall, as fractions of its height;
// nothing when the text is not two such numbers or they leave less than half the screen.
std::optional<engine::SafeAreaInsets> parseSafeArea(std::string_view text, int height);

}  // namespace app
