#pragma once
// What a player sees of a run, on one GL context: the 3-D scene, particles, the interface
// canvas and, over everything, the desktop host's stand-ins. The window, the scenario runner's
// screenshots, tests and benchmarks all draw the game through this.
#include <filesystem>
#include <memory>

#include "app/cutout_overlay.h"
#include "app/host_overlay.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render_layers/canvas_layer.h"
#include "engine/render_layers/particle_layer.h"

namespace engine {
class GlContext;
class Log;
}  // namespace engine

namespace app {

class GameView {
 public:
  // `font`: the content's default font (engine::ui::FontAsset::contentDefault). Throws what
  // Renderer throws (a shader or the font that cannot be loaded).
  GameView(engine::GlContext& context, const engine::FontData& font, engine::Log* log = nullptr);

  // Draws the engine's current state into the context's back buffer (no swap).
  void render(engine::Engine& engine);
  // The frame drawn last, as a PNG (the whole window, bars included).
  void saveScreenshot(const std::filesystem::path& file) { renderer_.saveScreenshot(file); }
  engine::Image readPixels() { return renderer_.readPixels(); }

  engine::RenderStats stats() const { return renderer_.stats(); }
  engine::Renderer& renderer() { return renderer_; }
  engine::SceneRenderer& scene() { return scene_; }
  HostOverlay& overlay() { return overlay_; }

 private:
  engine::Renderer renderer_;
  engine::SceneRenderer scene_;
  engine::ParticleLayer particles_;
  engine::CanvasLayer canvas_;
  HostOverlay overlay_;
  CutoutOverlay cutout_;
};

}  // namespace app
