#pragma once
// The engine of one run: scene objects and their scenes, the frame loop, time, input, log,
// preferences, content and the subsystems that hang off it. Tests create as many as they like;
// nothing of a run outlives its Engine.
//
// One frame, in this order:
//   1. input: this frame's touches; systems' onInput (the canvas pointer; web downloads hand over
//      what their worker thread finished, so awaiting routines resume in step 4 of this frame);
//   2. fixed steps due: fixedUpdate calls, routines waiting for the fixed step, systems'
//      onFixedStep (the physics step and its first-contact calls);
//   3. start calls of components that have not had theirs, then update calls, in the order the
//      components woke (only components whose type has an update are visited, and fixed update
//      likewise in step 2);
//   4. the content store's hand-off (finished loads, in request order, and their callbacks), then
//      delayed calls that are due, then routines that are due (a routine waiting for a load
//      resumes in the frame of its hand-off);
//   5. systems' onTweens;
//   6. destruction of what was destroyed this frame; the scene-load point: a requested built-in
//      scene load, then the swaps of scene loads by address that have gathered their files;
//   7. systems' onFrameEnd (audio); rendering is the window's business, after the frame.
// With EngineConfig::spreadSceneLoads a built-in scene load at step 6 runs over load frames
// instead, and the frame's rest (the swaps by address, step 7) waits for its swap.
#include <filesystem>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/update_list.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"

namespace engine {

class PrefStore;
class ContentStore;
class EngineStagedScene;
class StagedScene;
struct SceneDocument;

struct Scene {
  std::string name;
  int handle = 0;
  bool persistent = false;
  std::vector<SceneObject*> roots;
};

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void onInput() {}
  virtual void onFixedStep() {}
  virtual void onTweens() {}
  virtual void onFrameEnd() {}
  // The app went to the background and came back (Engine::enterBackground).
  virtual void onPause() {}
  virtual void onResume() {}
};

struct EngineConfig {
  std::filesystem::path contentRoot;
  PrefStore* prefs = nullptr;  // not owned; an in-memory store when none is given
  // Content hand-offs wait for the worker jobs due at them, so that a run hands over in the
  // same frames every time (scenarios, tests). Off, a frame never waits on a worker.
  bool lockstepContent = false;
  // Built-in scene loads (loadScene, startSceneLoad) spread over load frames: the files are read
  // and decoded on the content's workers, the scene is built a budget of objects a frame beside
  // the running one, then swapped in. A load frame is not the game's: no time passes and nothing
  // runs but the load, so the game does and prints the same as when a load happens whole at the
  // frame's scene-load point (off: tests, scenarios, replays). A window's run spreads them, so
  // that no frame it shows is long.
  bool spreadSceneLoads = false;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of the running code: the most recently created one still alive. Class-wide
  // values of the game (singleton instances and counters) live in it.
  static Engine& current();
  static bool hasCurrent();

  Log& log() { return log_; }
  // The run's one shared random generator: every draw the game makes "from the platform's random
  // generator" comes from here, so one seed fixes a whole run.
  Random& random() { return random_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  TypeRegistry& registry() { return registry_; }
  Scheduler& scheduler() { return *scheduler_; }
  PrefStore& prefs() { return *prefs_; }
  ContentStore& content() { return *content_; }

  // ---- objects ----
  SceneObject& createObject(std::string name, Transform* parent = nullptr);
  void destroy(SceneObject* object);
  void destroy(Component* component);
  // Deep copy of a subtree; handles inside it point at the copies.
  SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr);
  SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
  void dontDestroyOnLoad(SceneObject& object);

  // First active object with that name.
  SceneObject* find(std::string_view name) const;
  // "/A/B/C" from the roots of the loaded scenes (inactive objects included).
  SceneObject* findPath(std::string_view path) const;
  template <typename T>
  T* findObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    firstObject([&](SceneObject& o) {
      if (!includeInactive && !o.activeInHierarchy()) return false;
      found = o.getComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    forEachObject([&](SceneObject& o) {
      if (!includeInactive && !o.activeInHierarchy()) return;
      for (T* t : o.getComponents<T>()) out.push_back(t);
    });
    return out;
  }
  // Depth-first over the loaded scenes in load order, the persistent scene last.
  void forEachObject(const std::function<void(SceneObject&)>& fn) const;
  // The first object in that order for which `fn` is true; the rest are not visited (a search of
  // every object goes through the whole world, much of it out of the caches).
  SceneObject* firstObject(const std::function<bool(SceneObject&)>& fn) const;
  Component* findComponentByType(const TypeInfo& type, bool includeInactive) const;

  // ---- scenes ----
  Scene& activeScene() { return *activeScene_; }
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  // Loads a built-in scene by name in single mode at the end of this frame.
  void loadScene(std::string name);
  // Loads now, between frames (tests and a run's boot); throws SceneFileError on a malformed
  // file and leaves the current scenes as they were. Refused (std::logic_error) inside a frame
  // or a call the engine makes (components, routines, callbacks): unloading would free the
  // caller under its own feet; loadScene is the way from there.
  void loadSceneNow(const std::string& name);
  // Between frames: with spreadSceneLoads, starts loading it in the frames to come (the first
  // game frame after the swap runs in the scene); otherwise loadSceneNow. Throws SceneFileError
  // when its file cannot be read or parsed.
  void startSceneLoad(const std::string& name);
  // A built-in scene load is in flight: frame() only moves it on (a load frame).
  bool loadingScene() const { return builtInLoad_ != nullptr; }
  // Replaces the loaded scenes (single mode) with a parsed scene; returns the new scene's handle.
  // Throws SceneFileError on a malformed document and leaves the current scenes as they were.
  int loadSceneDocument(const std::string& name, const SceneDocument& doc);
  // The same a part at a time: built beside the running scenes (StagedScene::build), then
  // swapped in. Dropped before its swap, it frees what it built.
  std::unique_ptr<StagedScene> stageScene(const std::string& name, const SceneDocument& doc);
  // Builds the objects of a scene or prefab file into the active scene (prefab: one root).
  SceneObject& loadPrefab(const std::filesystem::path& file, Transform* parent = nullptr);
  // A fresh build of an object placed from a prefab file, from that file, in its place: the same
  // parent, the same place among the siblings, the same name; built inactive, for the caller to
  // activate. The placed object leaves its parent at once and is destroyed at the end of the
  // frame. Throws SceneFileError when the file no longer builds (the placed object stays).
  SceneObject& rebuildFromPrefab(SceneObject& placed);
  // The content path of a built-in scene: "scenes/NAME.json".
  std::string scenePath(const std::string& name) const;

  // ---- frame ----
  // Refused (std::logic_error) while the app is in the background. While a built-in scene load
  // is in flight (loadingScene) it is a load frame: the load moves on, and nothing else.
  void frame(double dt);

  // ---- the app's life on a phone ----
  // The app went to the background (on a desktop: its window was minimised or hidden): the
  // systems pause (audio goes silent) and no frame runs until enterForeground. Nothing of the
  // run waits for its return: preferences are written through on every change already.
  void enterBackground();
  // Back from the background: everything goes on where it was. The time away is not the
  // engine's: the caller hands the next frame a frame time of its own (FrameClock::resume).
  void enterForeground();
  bool inBackground() const { return background_; }
  // The system is short of memory: the content store lets go of what it can load again (what
  // nothing holds), and one log line says how much.
  void lowMemory();

  // ---- subsystems ----
  template <typename T>
  T& addSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systemsByType_[std::type_index(typeid(T))] = system.get();
    systems_.push_back(std::move(system));
    return ref;
  }
  template <typename T>
  T* system() const {
    auto it = systemsByType_.find(std::type_index(typeid(T)));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Class-wide values of a run, created on first use.
  template <typename T>
  T& statics() {
    auto& slot = statics_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // Runs one engine-boundary call: a failure is logged as one error line and the frame goes on.
  // An empty handle reached through a component's field is named by its file, object path,
  // component and field.
  template <typename Fn>
  void guarded(Fn&& fn) {
    guardedCall(nullptr, fn);
  }
  // The same for a call into `who`: an empty handle that is none of the fields is told as
  // reached from `who`.
  template <typename Fn>
  void guarded(const Component& who, Fn&& fn) {
    guardedCall(&who, fn);
  }

  // Calls a registered operation by name and gives back what it returned, as text; throws
  // OperationError when the type has none.
  OpResult callOperation(Component& target, std::string_view operation, const OpArgs& args = {});

  std::size_t objectCount() const { return objects_.size(); }

 private:
  friend class SceneObject;
  friend class Transform;
  friend class Component;
  friend struct LoaderAccess;
  friend class EngineStagedScene;

  template <typename Fn>
  void guardedCall(const Component* who, Fn& fn) {
    ++callDepth_;
    try {
      fn();
    } catch (const NullReferenceError& e) {
      log_.error(describeNullReference(e, who));
    } catch (const std::exception& e) {
      log_.error(e.what());
    } catch (...) {
      log_.error("unknown failure");
    }
    --callDepth_;
  }
  std::string describeNullReference(const NullReferenceError& e, const Component* who) const;

  // ---- used by scene objects and the loader ----
  void attachComponent(SceneObject& object, Component& component);
  // Wakes or puts to sleep whatever of the subtree differs from its activeInHierarchy.
  void onActiveChanged(SceneObject& object);
  void onComponentEnabledChanged(Component& component);
  void moveToScene(SceneObject& object, Scene& scene);
  void addRoot(SceneObject& object);
  void removeRoot(SceneObject& object);
  SceneObject& newObjectForLoader(std::string name, Transform* parent, Scene& scene);
  // The one place an object is made: in the pool, under its parent or among its scene's roots.
  SceneObject& placeNewObject(std::string name, Transform* parent, Scene& scene);
  void finishBuilding(const std::vector<SceneObject*>& built);
  // Frees an object that never woke (a loader's rollback), with no lifecycle calls.
  void freeObject(SceneObject& object, std::size_t depth = 0);

  void activateTree(SceneObject& object);
  void deactivateTree(SceneObject& object);
  // Calls fn on each child as the children were when the walk began; stops when fn returns
  // false. Callbacks may reparent, add or destroy children meanwhile.
  template <typename Fn>
  void forEachChildAsItWas(SceneObject& object, Fn&& fn);
  void awakeComponent(Component& c);
  void destroyNow(SceneObject& object, std::size_t depth = 0);
  // A copy of `object`'s children for a walk `depth` levels down a destruction, in a list kept
  // between frames, so that destroying in play allocates nothing once warm.
  std::vector<Transform*>& childrenToWalk(const SceneObject& object, std::size_t depth);
  void destroyComponentNow(Component& c);
  void flushDestroyed();
  SceneObject& instantiateAt(const SceneObject& original, Transform* parent, const std::pair<Vec3, Quat>* pose);
  void runStartsAndUpdates();
  void runFixedSteps();
  void unloadNonPersistentScenes();
  void replaceScenes(const std::string& name);
  struct BuiltInLoad;
  void beginBuiltInLoad(const std::string& name);
  void stepBuiltInLoad();
  // The rest of a frame after its built-in scene load: the swaps of scene loads by address, the
  // update lists' compaction, the systems' frame end.
  void endFrame();
  // A limit that cut work short: said once a run, with what was left.
  void warnOnce(bool& said, const std::string& text);
  Scene& newScene(std::string name);
  std::vector<Component*> flushComponents_;
  std::vector<SceneObject*> flushObjects_, flushTops_;
  std::deque<std::vector<Transform*>> childWalks_;  // by depth; a deque keeps the outer walks in place

  EngineConfig config_;
  Engine* previous_ = nullptr;
  Log log_;
  Random random_{kDefaultRandomSeed};
  Time time_;
  Input input_;
  TypeRegistry registry_;
  std::unique_ptr<PrefStore> ownedPrefs_;
  PrefStore* prefs_ = nullptr;
  std::unique_ptr<ContentStore> content_;
  std::unique_ptr<Scheduler> scheduler_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;
  int nextSceneHandle_ = 1;

  // Awoken components in the order they woke: those yet to start, those with an update, those
  // with a fixed update.
  UpdateList starting_{UpdateList::Starting};
  UpdateList updating_{UpdateList::Updating};
  UpdateList fixedUpdating_{UpdateList::FixedUpdating};
  std::vector<SceneObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  std::optional<std::string> pendingScene_;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> statics_;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool background_ = false;
  unsigned nextComponentSerial_ = 1;
  int callDepth_ = 0;  // engine-boundary calls running (guarded)
  bool saidFlushLimit_ = false;
  bool saidUnloadLimit_ = false;
  bool saidFixedStepLimit_ = false;
  std::vector<Transform*> walkChildren_;  // snapshots of the activation walks, nested
  std::vector<EngineStagedScene*> staging_;  // scenes being built, not swapped in yet
  std::unique_ptr<BuiltInLoad> builtInLoad_;  // a spread built-in scene load in flight
};

}  // namespace engine
