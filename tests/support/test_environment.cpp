// Linked into every test executable: headless defaults for OpenAL and SDL, unless the
// environment already names something else.
#include <cstdlib>

namespace {
struct HeadlessDefaults {
  HeadlessDefaults() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
} headlessDefaults;
}  // namespace
