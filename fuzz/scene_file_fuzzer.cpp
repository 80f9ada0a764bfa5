// Scene and prefab files, built against the game's real types and content (prefabs, sprites,
// materials named in the file load from content/). What is built is destroyed again; anything but a clean SceneFileError is a finding.
#include "engine/scene/engine.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_input.h"
#include "game/game_run.h"

namespace {

game::GameRun& run() {
  static game::GameRun* r = [] {
    game::GameRunOptions o;
    o.contentRoot = KA_CONTENT_DIR;
    return new game::GameRun(o);
  }();
  return *r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Engine& e = run().engine();
  try {
    engine::SceneDocument doc = engine::SceneLoader::parseText(fuzz::text(data, size), "fuzz.json");
    std::vector<engine::SceneObject*> roots = engine::SceneLoader::build(e, doc, e.activeScene(), nullptr);
    for (engine::SceneObject* o : roots) e.destroy(o);
    e.frame(0);  // destruction happens at the frame's end
  } catch (const engine::SceneFileError&) {
  }
  return 0;
}
