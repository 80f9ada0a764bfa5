#include "app/replay_window.h"

#include <SDL.h>

#include <memory>
#include <ostream>

#include "app/game_view.h"
#include "app/scenario_replay.h"
#include "app/window_game.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_list.h"
#include "engine/render/viewport.h"
#include "engine/ui/font_asset.h"

namespace app {

namespace {

// The recorded finger: a ring where it is, red while down, grey as it lifts; and a pause sign.
class TouchMarkerLayer final : public engine::SceneLayer {
 public:
  bool paused = false;

  void gather(engine::Engine& e, engine::RenderList& list, engine::Renderer&) override {
    engine::Input& in = e.input();
    // Sizes follow the screen height: at 960 pixels a unit is 10, so the outer square is 40 wide
    // and the white one inside it 20.
    float unit = static_cast<float>(in.screenHeight) / 96;
    if (in.touchCount() > 0) {
      const engine::Touch& t = in.touch(0);
      bool lifting = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
      engine::Color ring = lifting ? engine::Color{0.8f, 0.8f, 0.8f, 0.8f} : engine::Color{0.95f, 0.2f, 0.25f, 0.85f};
      float r = 2 * unit;
      list.drawRect({t.position.x - r, t.position.y - r, 2 * r, 2 * r}, ring, 45);
      list.drawRect({t.position.x - r / 2, t.position.y - r / 2, r, r}, {1, 1, 1, 0.9f}, 45);
    }
    if (paused) {
      float x = in.screenWidth - 5 * unit, y = in.screenHeight - 6 * unit;
      list.drawRect({x, y, unit, 3 * unit}, {1, 1, 1, 0.9f});
      list.drawRect({x + 1.8f * unit, y, unit, 3 * unit}, {1, 1, 1, 0.9f});
    }
  }
};

struct ReplayWindow {
  explicit ReplayWindow(engine::GlContext& c) : context(c) {}
  // Borrowed, so the context must outlive this struct.
  engine::GlContext& context;
  std::unique_ptr<GameView> view;
  TouchMarkerLayer marker;
  bool closed = false;
  bool stepOne = false;

  void handleEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) closed = true;
      // Auto-repeat is ignored; otherwise holding Space would flip the pause on and off.
      if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
        if (ev.key.keysym.sym == SDLK_SPACE) marker.paused = !marker.paused;
        if (ev.key.keysym.sym == SDLK_RIGHT) stepOne = true;
        if (ev.key.keysym.sym == SDLK_ESCAPE) closed = true;
      }
    }
  }

  void show(ScenarioSession& s) {
    if (!view) {
      view = std::make_unique<GameView>(context, engine::ui::FontAsset::contentDefault(s.engine()), &s.engine().log());
      view->scene().addLayer(marker);
    }
    view->render(s.engine());
    context.swap();
  }

  // Shows the frame and holds it for its own time step (or until Right while paused).
  void afterStep(ScenarioSession& s, double dt) {
    // Once closed, steps return at once without drawing or waiting, which lets the runner go on
    // unhindered.
    if (closed) return;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    // Taken before the first draw, so rendering counts toward the step: with dt at 16.7 ms and a 5
    // ms draw, about 11.7 ms are left to wait.
    Uint64 start = SDL_GetPerformanceCounter();
    // A Right press from an earlier step must not release this one.
    stepOne = false;
    while (true) {
      handleEvents();
      if (closed) return;
      // Redrawn on every pass, so the pause sign appears and goes while the step itself stands
      // still. Even a step with dt 0 is drawn once.
      show(s);
      double shown = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
      // Time spent paused counts as shown, so resuming after a pause longer than dt moves on
      // immediately.
      if (marker.paused ? stepOne : shown >= dt) break;
      SDL_Delay(marker.paused ? 15 : 1);
    }
  }
};

}  // namespace

int runReplayWindow(const std::filesystem::path& record, ScenarioOptions options, std::ostream& out) {
  std::string why;
  std::unique_ptr<engine::GlContext> context;
  if (displayAvailable(why)) {
    try {
      context = std::make_unique<engine::GlContext>(engine::GlContextDef{.title = "Knockabout replay"});
      // A context can be created and still have no window behind it; its description is read for
      // the message before it is dropped.
      if (context->headless()) {
        why = context->description();
        context.reset();
      }
    } catch (const engine::GlContextError& e) {
      why = e.what();
    }
  }
  if (!context) {
    out << "knockabout: no display (" << why << "); playing the record headless instead\n";
    return runScenario(record, std::move(options), out);
  }
  ReplayWindow window(*context);
  // The hook is set before the record's first line runs. It holds the window by reference, which
  // is sound because the window outlives this call.
  int code = runScenario(record, std::move(options), out, [&](ScenarioSession& s) {
    s.extension<ReplayHooks>().afterStep = [&](ScenarioSession& session, double dt) { window.afterStep(session, dt); };
  });
  window.view.reset();  // GL objects go before their context
  return code;
}

}  // namespace app
