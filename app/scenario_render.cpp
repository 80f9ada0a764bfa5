#include "app/scenario_render.h"

#include <memory>

#include "engine/render/gl_context.h"
#include "engine/ui/font_asset.h"

namespace app {

namespace {

struct RenderRun {
  std::unique_ptr<engine::GlContext> context;
  std::unique_ptr<GameView> view;
  ~RenderRun() {
    view.reset();  // GL objects go before their context
    context.reset();
  }
};

void needArgs(const std::vector<std::string>& a, std::size_t n, const char* usage) {
  if (a.size() != n) throw ScenarioError(std::string("usage: ") + usage);
}

}  // namespace

GameView& scenarioView(ScenarioSession& s) {
  RenderRun& run = s.extension<RenderRun>();
  const engine::Input& in = s.engine().input();
  // The picture has the screen's size as it is now (a `resize` may have turned it landscape);
  // the headless surface keeps the size it was made with, so a new size gets a new surface.
  if (run.view) {
    int w = 0, h = 0;
    run.context->drawableSize(w, h);
    if (w != in.screenWidth || h != in.screenHeight) {
      run.view.reset();
      run.context.reset();
    }
  }
  if (!run.view) {
    engine::GlContextDef def;
    def.mode = engine::ContextMode::Headless;
    def.width = in.screenWidth;
    def.height = in.screenHeight;
    try {
      run.context = std::make_unique<engine::GlContext>(def);
      run.view = std::make_unique<GameView>(*run.context, engine::ui::FontAsset::contentDefault(s.engine()), &s.engine().log());
    } catch (const std::exception& e) {
      run.view.reset();
      run.context.reset();
      throw ScenarioError(std::string("cannot draw here: ") + e.what());
    }
  }
  return *run.view;
}

void writeScenarioScreenshot(ScenarioSession& s, const std::filesystem::path& file) {
  GameView& view = scenarioView(s);
  view.render(s.engine());
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  try {
    view.saveScreenshot(file);
  } catch (const std::exception& e) {
    throw ScenarioError(e.what());
  }
  s.tally().addScreenshot(file);
}

void writeFinalScreenshot(ScenarioSession& s) {
  if (s.options().screenshot) writeScenarioScreenshot(s, *s.options().screenshot);
}

void addRenderCommands(CommandTable& t) {
  t["screenshot"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, "screenshot FILE.png");
    writeScenarioScreenshot(s, pathInside(".", a[0], "screenshot").lexically_normal());
    s.print("screenshot " + a[0]);
  };
  t["render-stats"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 0, "render-stats");
    GameView& view = scenarioView(s);
    view.render(s.engine());
    engine::RenderStats st = view.stats();
    // The main pass and the canvas first; the depth-only passes apart.
    s.print("render drawCalls=" + std::to_string(st.drawCalls) + " triangles=" + std::to_string(st.triangles) +
            " shadowDrawCalls=" + std::to_string(st.shadowDrawCalls) +
            " shadowTriangles=" + std::to_string(st.shadowTriangles) +
            " depthDrawCalls=" + std::to_string(st.depthDrawCalls));
  };
}

}  // namespace app
