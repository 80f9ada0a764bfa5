#include "app/game_view.h"

namespace app {

namespace {
engine::RendererSettings settingsWith(const engine::FontData& font, engine::Log* log) {
  engine::RendererSettings s;
  s.font = font;
  s.log = log;
  return s;
}
}  // namespace

GameView::GameView(engine::GlContext& context, const engine::FontData& font, engine::Log* log)
    : renderer_(context, settingsWith(font, log)), scene_(renderer_) {
  scene_.addLayer(particles_);
  scene_.addLayer(canvas_);
  scene_.addLayer(overlay_);
  scene_.addLayer(cutout_);
}

void GameView::render(engine::Engine& engine) { scene_.render(engine); }

}  // namespace app
