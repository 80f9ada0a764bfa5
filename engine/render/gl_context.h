#pragma once
// An SDL window with a current GL ES 3.0 context: a visible, resizable portrait window for
// play, or a hidden one on SDL's offscreen (EGL) driver for headless runs and tests.
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace engine {

class GlContextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ContextMode {
  Window,    // a visible window on the desktop's video driver
  Headless,  // a hidden window; SDL's offscreen driver unless SDL_VIDEODRIVER names another
};

struct GlContextDef {
  ContextMode mode = ContextMode::Window;
  std::string title = "Knockabout";
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;  // ignored when headless
};

class GlContext {
 public:
  // Throws GlContextError saying what failed when no window or GL ES 3 context can be made.
  explicit GlContext(const GlContextDef& def = {});
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  SDL_Window* window() const { return window_; }
  // What a phone does to the game when its app goes to the background: the GL context is
  // destroyed with everything in it, and a new one is made on the same window (throws
  // GlContextError when none can be). The renderer must then rebuild its objects.
  void replaceContext();
  // SDL made a new context itself (Android, on SDL_RENDER_DEVICE_RESET): it is the one now.
  void adoptCurrentContext();
  void makeCurrent();
  void swap();
  // Size of the default framebuffer in pixels (larger than the window on high-DPI screens).
  void drawableSize(int& width, int& height) const;
  bool headless() const { return headless_; }
  const std::string& videoDriver() const { return driver_; }
  // One line saying what was chosen: driver, window, GL version and renderer.
  const std::string& description() const { return description_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool headless_ = false;
  bool videoInit_ = false;
  bool vsync_ = false;
  std::string driver_;
  std::string description_;
  void release();
};

}  // namespace engine
