#pragma once
// The content store: the files of the content (a folder, a zip archive of it, or both).
//
// By name, synchronously: sprites, clips, meshes... as scene files name them, cached for the run.
//
// By address, asynchronously: scenes, assets and the assets under a label, as the catalog
// (content_catalog.h) lists them. Worker threads read and decode; the main thread receives the
// completions at one point of the frame (the hand-off, see engine.h), in the order the loads
// were requested, and runs their callbacks there. A load is handed over no earlier than the
// frame after its request. A scene load by address gathers its files and the assets they name
// on the workers (its fraction grows as they arrive), builds the new scene beside the running
// ones a budget of objects at each of the frame's scene-load points, swaps it in at the last
// (single mode: every loaded scene but the persistent one goes), and is done at
// the next hand-off. Assets are counted by their handles: releasing the last handle of an
// address unloads the asset (receivers that still hold the asset keep it alive).
//
// Its parts: the catalog as loads meet it (catalog_lookup.h), the queue of loads and their
// hand-off (load_queue.h), and a scene load's gather (scene_gather.h). The engine hands the store
// a scene sink (scene_sink.h) at the frame's points; the store knows no engine.
//
// Lockstep hand-off (EngineConfig::lockstepContent, for scenarios and tests): each hand-off
// waits for the worker jobs due at it, so every run hands over in the same frames. Otherwise
// the main thread never waits on a worker; what has not arrived is handed over later.
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/asset_kinds.h"
#include "engine/content/catalog_lookup.h"
#include "engine/content/content_catalog.h"
#include "engine/content/content_files.h"
#include "engine/content/content_workers.h"
#include "engine/content/load_handle.h"
#include "engine/content/load_queue.h"
#include "engine/content/texture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/type_order.h"

namespace engine {

class Engine;
class SceneGather;
class SceneSink;
struct SceneDocument;

// What a gather ahead of a build found: the document with its prefab files parsed, and the
// assets its files name, decoded.
struct AheadGather {
  SceneDocument doc;
  std::vector<NamedAsset> decoded;
};

class ContentStore {
 public:
  explicit ContentStore(std::vector<std::filesystem::path> sources);
  explicit ContentStore(std::filesystem::path root) : ContentStore(std::vector<std::filesystem::path>{std::move(root)}) {}
  ~ContentStore();

  // The first source: the content folder or archive that paths are written against.
  const std::filesystem::path& root() const { return root_; }
  ContentFiles& files() { return files_; }
  const ContentFiles& files() const { return files_; }
  // The content path of a relative name or of a path below a source; refuses names that would
  // leave the content ("..", absolute paths elsewhere).
  std::string resolve(const std::filesystem::path& relative) const { return files_.contentPath(relative); }

  // ---- by name ----
  // sprites/NAME.png, as a sprite covering the whole picture.
  std::shared_ptr<Sprite> sprite(const std::string& name);
  std::shared_ptr<Texture> texture(const std::string& name);

  // A cache for other asset kinds (clips, fonts): one entry per name.
  template <typename A>
  std::shared_ptr<A> cached(const std::string& name, const std::function<std::shared_ptr<A>()>& load) {
    auto& slot = cache_[{std::type_index(typeid(A)), name}];
    if (!slot) slot = load();
    return std::static_pointer_cast<A>(slot);
  }

  // Lets go of the reloadable assets that the by-name cache alone holds (a sprite no scene
  // shows, a clip no source plays, a picture only such sprites had); each loads again when it is
  // next named. How many assets went.
  std::size_t releaseUnused();
  // Kinds that are plain data read from the files, so that a copy loaded again is the same
  // (pictures and sprites are; a mixer, whose volumes the game sets, is not).
  template <typename A>
  void markReloadable() {
    reloadable_.insert(std::type_index(typeid(A)));
  }

  // ---- kinds of asset (registered by the subsystems that decode them) ----
  using Decoder = AssetDecoder;
  // A catalog kind ("audio") decoded into T on a worker.
  template <typename T>
  void addKind(const std::string& kind, Decoder decode) {
    kinds_[kind] = {std::type_index(typeid(T)), std::move(decode)};
  }
  // Assets that scene files name (FOLDER/NAME.EXT for the first extension found): a scene load
  // by address decodes them ahead, into the by-name cache of T.
  template <typename T>
  void addNamedAssets(const std::string& folder, std::vector<std::string> extensions, Decoder decode) {
    named_.push_back({folder, std::move(extensions), std::type_index(typeid(T)), std::move(decode)});
  }

  // Assets that scene files name, decoded ahead like those above, but whose failures are the
  // build's to report (meshes: the build names the object and the field): a file that fails is
  // left out of the gather, and the build meets it.
  // `alwaysNamed` gives names that a build uses whatever the files say (the content's fonts).
  template <typename T>
  void addAheadAssets(const std::string& folder, std::vector<std::string> extensions, Decoder decode,
                      std::function<std::vector<std::string>(const ContentFiles&)> alwaysNamed = {}) {
    ahead_.push_back({folder, std::move(extensions), std::type_index(typeid(T)), std::move(decode), std::move(alwaysNamed)});
  }
  // For a build on the main thread (a built-in scene): the document with its prefab files parsed
  // and the assets its files name decoded into the by-name cache, on the workers and this thread
  // at once, instead of one by one as the build meets them. A file that fails to read, parse or
  // decode is left out, so that the build meets it and reports it just as it would have.
  SceneDocument gatherAhead(SceneDocument doc);
  // The same on the workers, while frames go on: poll the future, then hand what it gathered to
  // finishGatherAhead, which puts the decoded assets into the by-name cache (the main thread's).
  std::shared_future<AheadGather> startGatherAhead(SceneDocument doc);
  SceneDocument finishGatherAhead(AheadGather gathered);
  // Parsed files are large trees: the last hold on them is let go on a worker.
  void letGo(SceneDocument doc);

  // ---- by address ----
  // The catalog, read on first use; a bad catalog fails every addressed load with its message.
  const ContentCatalog& catalog() { return lookup_.catalog(); }

  template <typename T>
  AssetHandle<T> loadAsset(const std::string& address) {
    return AssetHandle<T>(startAsset(address, std::type_index(typeid(T))));
  }
  template <typename T>
  AssetHandle<T> loadAsset(const ResourceLocation& location) {
    return loadAsset<T>(location.primaryKey);
  }
  // The locations of a label's addresses, in the catalog's order.
  LocationsHandle loadLocations(const std::string& label);
  // Every asset of type T under a label; perAsset runs for each that loads, as it is handed over.
  // Succeeds when every one loaded; its result is the list of them in the label's order.
  template <typename T>
  AssetHandle<std::vector<std::shared_ptr<T>>> loadAssets(const std::string& label,
                                                          std::function<void(const std::shared_ptr<T>&)> perAsset) {
    return AssetHandle<std::vector<std::shared_ptr<T>>>(startAssets(
        label, std::type_index(typeid(T)), [perAsset](const std::shared_ptr<void>& a) {
          if (perAsset) perAsset(std::static_pointer_cast<T>(a));
        },
        [](const std::vector<std::shared_ptr<void>>& all) {
          auto out = std::make_shared<std::vector<std::shared_ptr<T>>>();
          for (auto& a : all) out->push_back(std::static_pointer_cast<T>(a));
          return std::shared_ptr<void>(out);
        }));
  }
  // A scene by address, single mode.
  SceneHandle loadScene(const std::string& address);
  // Unloads the scene of a finished scene load: its objects go at the end of the frame of the next
  // hand-off; done at the hand-off after (failed when that scene is no longer loaded).
  LoadHandle unloadScene(const SceneHandle& scene);

  // Loads not yet done, and loads whose handles have not been released.
  int pendingCount() const { return queue_.pendingCount(); }
  int heldCount() const { return queue_.heldCount(); }
  // Addresses whose assets the store holds for some handle.
  int loadedAssetCount() const { return static_cast<int>(entries_.size()); }

  // ---- faults on purpose (tests and scenarios); an address or a label ----
  void failAddress(const std::string& address, std::string message) { lookup_.failAddress(address, std::move(message)); }
  void delayAddress(const std::string& address, int frames) { lookup_.delayAddress(address, frames); }
  void instantAddress(const std::string& address) { lookup_.instantAddress(address); }
  // A built-in scene load (Engine::loadScene) of NAME waits while held.
  void holdBuiltInScene(const std::string& name) { heldBuiltIn_.insert(name); }
  void releaseBuiltInScene(const std::string& name) { heldBuiltIn_.erase(name); }
  bool isBuiltInSceneHeld(const std::string& name) const { return heldBuiltIn_.count(name) > 0; }

  void setLockstep(bool on) { lockstep_ = on; }
  // How many objects the scene loads by address build at a scene-load point: a large scene is
  // spread over frames. Counted in objects, not time, so that a run takes the same frames on
  // every machine.
  void setSceneBuildBudget(std::size_t objects) { sceneBuildBudget_ = objects > 0 ? objects : 1; }
  std::size_t sceneBuildBudget() const { return sceneBuildBudget_; }
  static constexpr std::size_t kDefaultSceneBuildBudget = 300;

  // ---- frame points, called by the engine with what the store may do to its scenes ----
  void handOff(SceneSink& sink) { queue_.handOff(sink, lockstep_); }
  void sceneLoadPoint(SceneSink& sink);

 private:
  using Kind = AssetKind;
  using NamedKind = NamedAssetKind;
  struct AssetEntry;

  std::shared_ptr<LoadOperation> startAsset(const std::string& address, std::type_index type);
  std::shared_ptr<LoadOperation> startAssets(const std::string& label, std::type_index type,
                                             std::function<void(const std::shared_ptr<void>&)> perAsset,
                                             std::function<std::shared_ptr<void>(const std::vector<std::shared_ptr<void>>&)> pack);
  void enqueue(std::shared_ptr<LoadOperation> op, LoadQueue::Advance advance);
  void enqueueFailure(std::shared_ptr<LoadOperation> op, std::string message);
  // The kinds a gather ahead decodes: the named ones, then those whose failures are the build's.
  std::vector<NamedAssetKind> aheadKinds() const;

  std::filesystem::path root_;
  ContentFiles files_;
  CatalogLookup lookup_{files_};
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>, TypeAndNameOrder> cache_;
  std::set<std::type_index, TypeOrder> reloadable_{std::type_index(typeid(Texture)), std::type_index(typeid(Sprite))};
  std::map<std::string, Kind> kinds_;
  std::vector<NamedKind> named_;
  std::vector<NamedKind> ahead_;
  std::map<std::string, std::shared_ptr<AssetEntry>> entries_;
  std::vector<std::shared_ptr<SceneGather>> gathers_;  // scene loads by address not swapped in yet, in request order
  std::set<std::string> heldBuiltIn_;
  bool lockstep_ = false;
  std::size_t sceneBuildBudget_ = kDefaultSceneBuildBudget;
  LoadQueue queue_;
  // Last: its threads are joined before anything they read goes.
  ContentWorkers workers_;
};

template <>
struct AssetTraits<Sprite> {
  static std::shared_ptr<Sprite> load(Engine& engine, const std::string& name);
  static std::string name(const Sprite& s) { return s.name(); }
};

template <>
struct AssetTraits<Texture> {
  static std::shared_ptr<Texture> load(Engine& engine, const std::string& name);
  static std::string name(const Texture& t) { return t.name(); }
};

}  // namespace engine
