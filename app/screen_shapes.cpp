#include "app/screen_shapes.h"

#include <charconv>

namespace app {

const std::vector<DeviceProfile>& deviceProfiles() {
  // At the desktop's scale (960 pixels tall); insets as a phone of that shape has them there.
  static const std::vector<DeviceProfile> profiles = {
      {"tablet-3x4", 720, 960, 28, 20},
      {"phone-9x16", 540, 960, 36, 20},
      {"phone-9x21", 412, 960, 44, 20},
  };
  return profiles;
}

const DeviceProfile* findDeviceProfile(std::string_view name) {
  for (const DeviceProfile& p : deviceProfiles())
    if (p.name == name) return &p;
  return nullptr;
}

std::optional<engine::SafeAreaInsets> parseSafeArea(std::string_view text, int height) {
  auto comma = text.find(',');
  if (comma == std::string_view::npos || height <= 0) return std::nullopt;
  auto number = [](std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 0;
  };
  int top = 0, bottom = 0;
  if (!number(text.substr(0, comma), top) || !number(text.substr(comma + 1), bottom)) return std::nullopt;
  if (top + bottom > height / 2) return std::nullopt;
  return engine::SafeAreaInsets{static_cast<float>(top) / height, static_cast<float>(bottom) / height};
}

ScreenShapeOptions DeviceProfile::shape() const {
  return {true, {static_cast<float>(cutoutTop) / height, static_cast<float>(gestureBarBottom) / height}};
}

void ScreenShapeOptions::applyTo(engine::ScreenSettings& screen) const {
  if (phoneShapes) screen.portrait = engine::PortraitAspects::phones();
  screen.safeArea = safeArea;
}

}  // namespace app
