#pragma once
// A scene load by address, as a staged object. Reading: the scene file is parsed on a worker,
// then each stage parses the prefab files and decodes the named assets that the previous stage's
// files name (its fraction grows as they arrive). Gathered: every file is in; the scene waits for
// the frame's scene-load point. Building: built a budget of objects at each scene-load point,
// beside the running scenes, then swapped in. Swapped (or Refused, when the build throws): the
// load is done at the next hand-off. Failed: a file could not be read or parsed; done at once.
#include <nlohmann/json_fwd.hpp>

#include <future>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/asset_kinds.h"
#include "engine/content/load_queue.h"
#include "engine/content/scene_sink.h"
#include "engine/scene/scene_loader.h"

namespace engine {

class ContentFiles;
class ContentWorkers;

// One scene or prefab file read and parsed on a worker, with what it names.
struct ParsedFile {
  std::shared_ptr<const nlohmann::json> doc;
  std::vector<std::string> prefabs;
  std::vector<std::pair<std::size_t, std::string>> assets;  // (named kind, name)
};

class SceneGather {
 public:
  enum class State { Reading, Gathered, Building, Swapped, Refused, Failed };

  // Starts reading the scene file; an instant load reads it here, now.
  SceneGather(std::shared_ptr<LoadOperation> op, std::string sceneFile, const ContentFiles& files,
              std::vector<NamedAssetKind> named, ContentWorkers& workers, bool instant);
  ~SceneGather();

  State state() const { return state_; }
  int id() const { return op_->id; }
  bool isReleased() const { return op_->released; }

  // The load's step at a hand-off (LoadQueue::Advance): true once the load's outcome is set.
  bool advance(Drive drive);
  // At the scene-load point, when Gathered or Building: gives its decoded assets to `keep` (once),
  // builds until `budget` objects are made (spending it; an instant load builds whole), and swaps
  // the scene in through the sink at the scene-load point after it is whole (an instant load at
  // once). True once swapped in or refused.
  bool build(SceneSink& sink, std::size_t& budget, const std::function<void(NamedAsset&)>& keep);

 private:
  void readFile(const std::string& contentPath);
  void decodeAsset(std::size_t kind, const std::string& name);
  bool stageArrived() const;
  // Takes the stage in flight in and starts the next with what its files name; throws what a
  // file's read, parse or decode threw.
  void takeStage();

  std::shared_ptr<LoadOperation> op_;
  State state_ = State::Reading;
  std::string sceneFile_;
  std::string sceneName_;
  const ContentFiles& files_;
  std::vector<NamedAssetKind> named_;
  ContentWorkers& workers_;
  bool instant_;

  std::shared_ptr<SceneDocument::Files> prefabs_ = std::make_shared<SceneDocument::Files>();
  std::shared_ptr<const nlohmann::json> scene_;
  std::vector<std::pair<std::string, std::shared_future<ParsedFile>>> filesInFlight_;
  std::vector<std::shared_future<NamedAsset>> assetsInFlight_;
  std::set<std::string> seenFiles_;
  std::set<std::pair<std::size_t, std::string>> seenAssets_;
  std::vector<NamedAsset> decoded_;
  int done_ = 0, known_ = 0;
  SceneDocument doc_;
  std::unique_ptr<StagedScene> staged_;
  bool built_ = false;  // the staged scene is whole; it swaps in at the next scene-load point
  std::string error_;
};

}  // namespace engine
