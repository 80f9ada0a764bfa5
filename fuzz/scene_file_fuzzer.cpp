// Scene and prefab files, built against the game's real types and content (prefabs, sprites,
// materials named in the file load from content/). The objects are built without waking them
// and freed again; anything but a clean SceneFileError is a finding.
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
    std::vector<engine::SceneObject*> built = engine::SceneLoader::buildDetached(e, doc, e.activeScene(), nullptr);
    for (auto it = built.rbegin(); it != built.rend(); ++it)
      if (!(*it)->transform().parent()) e.freeObject(**it);
  } catch (const engine::SceneFileError&) {
  }
  return 0;
}
