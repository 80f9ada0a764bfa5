#include "engine/scene/engine.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/content/content_store.h"
#include "engine/content/scene_sink.h"
#include "engine/scene/camera.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/built_in_load.h"
#include "engine/scene/staged_scene.h"

namespace engine {

namespace {
thread_local Engine* currentEngine = nullptr;

// What the content store may do to this engine's scenes at the frame's points.
class EngineSceneSink final : public SceneSink {
 public:
  explicit EngineSceneSink(Engine& engine) : engine_(engine) {}
  std::unique_ptr<StagedScene> stageScene(const std::string& name, const SceneDocument& doc) override {
    return engine_.stageScene(name, doc);
  }
  bool unloadScene(int handle) override {
    for (auto& s : engine_.scenes()) {
      if (s->handle != handle) continue;
      std::vector<SceneObject*> roots = s->roots;
      for (SceneObject* r : roots) engine_.destroy(r);
      return true;
    }
    return false;
  }
  void runCallback(const std::function<void()>& fn) override { engine_.guarded(fn); }
  void logError(const std::string& message) override { engine_.log().error(message); }

 private:
  Engine& engine_;
};
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  // The lists a destruction goes through, with room for a level's worth of objects.
  for (auto* list : {&pendingObjects_, &flushObjects_, &flushTops_}) list->reserve(64);
  for (auto* list : {&pendingComponents_, &flushComponents_}) list->reserve(64);
  childWalks_.resize(8);
  for (auto& walk : childWalks_) walk.reserve(32);
  previous_ = currentEngine;
  currentEngine = this;
  if (config_.prefs) {
    prefs_ = config_.prefs;
  } else {
    ownedPrefs_ = std::make_unique<MemoryPrefStore>();
    prefs_ = ownedPrefs_.get();
  }
  content_ = std::make_unique<ContentStore>(config_.contentRoot);
  content_->setLockstep(config_.lockstepContent);
  scheduler_ = std::make_unique<Scheduler>(*this);
  registry_.add<Transform>("Transform");
  registry_.add<Camera>("Camera");
  activeScene_ = &newScene("Untitled");
}

Engine::~Engine() {
  // Scenes still being built were never woken: they go first, without calls.
  builtInLoad_.reset();
  while (!staging_.empty()) staging_.back()->abandon();
  // Tear down every object with its callbacks, then the subsystems.
  for (auto& s : scenes_) {
    std::vector<SceneObject*> roots = s->roots;
    for (SceneObject* r : roots) destroy(r);
  }
  guarded([&] { flushDestroyed(); });
  objects_.clear();
  systemsByType_.clear();
  while (!systems_.empty()) systems_.pop_back();
  scheduler_.reset();
  if (currentEngine == this) currentEngine = previous_;
}

Engine& Engine::current() {
  if (!currentEngine) throw std::logic_error("no engine is running");
  return *currentEngine;
}

bool Engine::hasCurrent() { return currentEngine != nullptr; }

Scene& Engine::newScene(std::string name) {
  auto s = std::make_unique<Scene>();
  s->name = std::move(name);
  s->handle = nextSceneHandle_++;
  Scene& ref = *s;
  scenes_.push_back(std::move(s));
  return ref;
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::createObject(std::string name, Transform* parent) {
  SceneObject& ref = placeNewObject(std::move(name), parent, parent ? *parent->object().scene() : *activeScene_);
  ref.activated_ = ref.activeInHierarchy();  // nothing to wake yet; its components wake as they come
  return ref;
}

SceneObject& Engine::newObjectForLoader(std::string name, Transform* parent, Scene& scene) {
  SceneObject& ref = placeNewObject(std::move(name), parent, scene);
  ref.building_ = true;  // woken by finishBuilding, once its subtree is whole
  return ref;
}

SceneObject& Engine::placeNewObject(std::string name, Transform* parent, Scene& scene) {
  auto o = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *o;
  o->poolIndex_ = objects_.size();
  objects_.push_back(std::move(o));
  ref.scene_ = &scene;
  if (parent) {
    ref.transform_->parent_ = parent;
    parent->children_.push_back(ref.transform_);
  } else {
    scene.roots.push_back(&ref);
  }
  return ref;
}

void Engine::finishBuilding(const std::vector<SceneObject*>& built) {
  // The flags are cleared for the entire batch before anything wakes, since onActiveChanged()
  // ignores objects still being built and would pass over the children.
  for (SceneObject* o : built) o->building_ = false;
  // Activate from the top of each built subtree down, in build order.
  for (SceneObject* o : built) {
    Transform* p = o->transform().parent();
    // Only objects whose parent is outside the batch are started here; activateTree() reaches the
    // rest through their parents.
    bool topOfBuilt = !p || std::find(built.begin(), built.end(), &p->object()) == built.end();
    if (topOfBuilt) onActiveChanged(*o);
  }
}

void Engine::attachComponent(SceneObject& object, Component& c) {
  c.serial_ = nextComponentSerial_++;
  // A type already set by cloning is kept, which saves the registry lookup.
  if (!c.type_) c.type_ = registry_.of(c);
  if (object.building_) return;
  // If the object has not been woken yet, its activation will wake this component along with the
  // others.
  if (object.activated_ && object.activeInHierarchy()) {
    awakeComponent(c);
    // Everything is checked again because awake() may have disabled or destroyed the component or
    // deactivated its object, or already caused onEnable.
    if (object.activeInHierarchy() && c.enabled_ && !c.enableCalled_ && !c.destroyed_) {
      c.enableCalled_ = true;
      guarded(c, [&] { c.onEnable(); });
    }
  }
}

void Engine::awakeComponent(Component& c) {
  if (c.awoken_ || c.destroyed_) return;
  // Set before the callback, so that a nested activation from within awake() cannot wake the
  // component twice.
  c.awoken_ = true;
  // Transforms are left out of the start and update lists. Other components join them before
  // awake() runs, so they are already listed if awake() throws.
  if (!dynamic_cast<Transform*>(&c)) {
    starting_.add(c);
    if (c.doesUpdate_) updating_.add(c);
    if (c.doesFixedUpdate_) fixedUpdating_.add(c);
  }
  guarded(c, [&] { c.awake(); });
}

template <typename Fn>
void Engine::forEachChildAsItWas(SceneObject& o, Fn&& fn) {
  // One scratch list for every nested walk: each walk owns the tail it appended.
  const std::size_t begin = walkChildren_.size();
  walkChildren_.insert(walkChildren_.end(), o.transform_->children_.begin(), o.transform_->children_.end());
  const std::size_t end = walkChildren_.size();
  // Goes by index because nested walks append to the same vector and may move its storage. If this
  // walk holds slots 0 to 2, a nested one starts at 3 and cuts the vector back to 3 when done.
  for (std::size_t i = begin; i < end; ++i)
    if (!fn(walkChildren_[i]->object())) break;
  walkChildren_.resize(begin);
}

// An object is woken once when it turns active in the hierarchy and put to sleep once when it
// turns inactive, whatever its callbacks do to the hierarchy meanwhile: activated_ records what
// was delivered, each walk goes over the children as they were when it began, and each
// child is brought to its own state (a child moved away during the walk was already brought
// to its new place's state by the move).
void Engine::activateTree(SceneObject& o) {
  o.activated_ = true;
  auto stillWaking = [&] { return o.activated_ && o.activeInHierarchy(); };
  // Components may be added while we walk; index, do not iterate.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->destroyed_) continue;
    awakeComponent(*c);
    // If awake() put the object to sleep again, the rest of the walk must not wake what is meant
    // to be asleep.
    if (!stillWaking()) return;
    if (c->enabled_ && !c->enableCalled_ && !c->destroyed_) {
      // Recorded before the call, so that a disable from within onEnable() is seen as a change and
      // gets its onDisable().
      c->enableCalled_ = true;
      guarded(*c, [&] { c->onEnable(); });
      if (!stillWaking()) return;
    }
  }
  forEachChildAsItWas(o, [&](SceneObject& child) {
    // Goes through the state check rather than waking the child directly, so a child that is
    // itself switched off stays asleep with its subtree.
    onActiveChanged(child);
    return stillWaking();
  });
}

void Engine::deactivateTree(SceneObject& o) {
  o.activated_ = false;
  auto stillSleeping = [&] { return !o.activated_ && !o.activeInHierarchy(); };
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    // Done for disabled components too, since their routines end with the object's activity.
    scheduler_->stopAll(*c);
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      guarded(*c, [&] { c->onDisable(); });
      // onDisable() may have reactivated the object; that activation has taken over, so this walk
      // ends.
      if (!stillSleeping()) return;
    }
  }
  forEachChildAsItWas(o, [&](SceneObject& child) {
    onActiveChanged(child);
    return stillSleeping();
  });
}

// Compares the actual state with the one last delivered and acts only on a difference, so repeated
// calls deliver nothing twice.
void Engine::onActiveChanged(SceneObject& o) {
  if (o.building_) return;
  bool now = o.activeInHierarchy();
  if (now && !o.activated_) activateTree(o);
  if (!now && o.activated_) deactivateTree(o);
}

void Engine::onComponentEnabledChanged(Component& c) {
  // Under an inactive object only the flag matters: activateTree() reads it when the object wakes.
  if (c.object_->building_ || !c.object_->activeInHierarchy()) return;
  if (c.enabled_) {
    awakeComponent(c);
    // Checked after awake(), which may have deactivated the object or already brought about the
    // onEnable call.
    if (!c.enableCalled_ && c.object_->activeInHierarchy()) {
      c.enableCalled_ = true;
      guarded(c, [&] { c.onEnable(); });
    }
  } else if (c.enableCalled_) {
    c.enableCalled_ = false;
    guarded(c, [&] { c.onDisable(); });
  }
}

void Engine::destroy(SceneObject* o) {
  if (!o || o->destroyPending_) return;
  // Marks the object as queued, so a second destroy() adds nothing. The object itself lives on
  // until flushDestroyed().
  o->destroyPending_ = true;
  pendingObjects_.push_back(o);
}

void Engine::destroy(Component* c) {
  if (!c) return;
  // An object cannot exist without its transform, so destroying the transform means destroying the
  // object.
  if (dynamic_cast<Transform*>(c)) {
    destroy(&c->object());
    return;
  }
  if (c->destroyed_) return;
  pendingComponents_.push_back(c);
}

// Ends a component's life but leaves its memory to the caller. The order is fixed: routines stop,
// onDisable() comes if onEnable() was delivered, then onDestroy() if awake() was, and last the
// component leaves the scheduler and the frame lists, which hold plain pointers to it.
void Engine::destroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  scheduler_->stopAll(c);
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    guarded(c, [&] { c.onDisable(); });
  }
  if (c.awoken_) guarded(c, [&] { c.onDestroy(); });
  c.destroyed_ = true;
  scheduler_->dropOwner(c);
  starting_.remove(c);
  updating_.remove(c);
  fixedUpdating_.remove(c);
}

std::vector<Transform*>& Engine::childrenToWalk(const SceneObject& o, std::size_t depth) {
  if (childWalks_.size() <= depth) childWalks_.resize(depth + 1);
  std::vector<Transform*>& walk = childWalks_[depth];
  walk.assign(o.transform_->children_.begin(), o.transform_->children_.end());
  return walk;
}

void Engine::destroyNow(SceneObject& o, std::size_t depth) {
  // Children first, then the object itself.
  for (Transform* c : childrenToWalk(o, depth)) destroyNow(c->object(), depth + 1);
  for (auto& c : o.components_) destroyComponentNow(*c);
}

void Engine::freeObject(SceneObject& o, std::size_t depth) {
  for (Transform* c : childrenToWalk(o, depth)) freeObject(c->object(), depth + 1);
  if (Transform* p = o.transform_->parent_) {
    std::erase(p->children_, o.transform_);
  } else if (o.scene_) {
    std::erase(o.scene_->roots, &o);
  }
  std::size_t i = o.poolIndex_;
  std::unique_ptr<SceneObject> doomed = std::move(objects_[i]);
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->poolIndex_ = i;
  }
  objects_.pop_back();
  std::erase(pendingObjects_, doomed.get());
}

// Each kind of warning has its own flag, so a condition that repeats every frame is logged once,
// with the numbers of its first occurrence.
void Engine::warnOnce(bool& said, const std::string& text) {
  if (said) return;
  said = true;
  log_.warning(text);
}

void Engine::flushDestroyed() {
  // Destruction may destroy more; loop until calm, or leave the rest for the next frame.
  constexpr int kPasses = 16;
  for (int pass = 0; !pendingObjects_.empty() || !pendingComponents_.empty(); ++pass) {
    if (pass == kPasses) {
      warnOnce(saidFlushLimit_, fmt::format("destruction stopped after {} passes: {} objects and {} components "
                                            "left for the next frame",
                                            kPasses, pendingObjects_.size(), pendingComponents_.size()));
      break;
    }
    std::vector<Component*>& comps = flushComponents_;
    comps.swap(pendingComponents_);
    pendingComponents_.clear();
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      SceneObject& o = *c->object_;
      if (o.destroyPending_) continue;  // goes with its object
      destroyComponentNow(*c);
      auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == c; });
      if (it != o.components_.end()) o.components_.erase(it);
    }
    std::vector<SceneObject*>& objs = flushObjects_;
    objs.swap(pendingObjects_);
    pendingObjects_.clear();
    // Skip objects whose ancestor is also going: they go with it.
    std::vector<SceneObject*>& tops = flushTops_;
    tops.clear();
    for (SceneObject* o : objs) {
      bool ancestorGoing = false;
      for (Transform* p = o->transform_->parent_; p; p = p->parent_)
        if (p->object().destroyPending_) ancestorGoing = true;
      if (!ancestorGoing) tops.push_back(o);
    }
    for (SceneObject* o : tops) destroyNow(*o);
    for (SceneObject* o : tops) freeObject(*o);
  }
}

SceneObject& Engine::instantiate(const SceneObject& original, Transform* parent) {
  return instantiateAt(original, parent, nullptr);
}

SceneObject& Engine::instantiate(const SceneObject& original, Vec3 position, Quat rotation, Transform* parent) {
  std::pair<Vec3, Quat> pose{position, rotation};
  return instantiateAt(original, parent, &pose);
}

SceneObject& Engine::instantiateAt(const SceneObject& original, Transform* parent, const std::pair<Vec3, Quat>* pose) {
  RefRemapper map;
  std::vector<SceneObject*> built;
  Scene& scene = parent ? *parent->object().scene() : *activeScene_;
  auto copy = [&](auto&& self, const SceneObject& src, Transform* into) -> SceneObject& {
    SceneObject& dst = newObjectForLoader(src.name(), into, scene);
    built.push_back(&dst);
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    dst.sourceFile_ = src.sourceFile_;
    dst.prefabFile_ = src.prefabFile_;
    map.objects[&src] = &dst;
    for (std::size_t i = 0; i < src.components_.size(); ++i) {
      const Component& sc = *src.components_[i];
      if (sc.destroyed_) continue;
      const TypeInfo* t = registry_.of(sc);
      Component* added = &dst.transform();
      if (i != 0 || typeid(sc) != typeid(Transform)) {
        if (!t || !t->clone) throw std::logic_error("cannot clone a component that is not registered: " + src.name());
        std::unique_ptr<Component> cc = t->clone(sc);
        cc->type_ = t;
        cc->enabled_ = sc.enabled_;
        added = &dst.attach(std::move(cc));
        added->onClonedFrom(sc);
      }
      if (i == 0) {
        auto& dt = dst.transform();
        const auto& st = static_cast<const Transform&>(sc);
        dt.localPosition_ = st.localPosition_;
        dt.localRotation_ = st.localRotation_;
        dt.localScale_ = st.localScale_;
        dt.markDirty();
      }
      map.components[&sc] = added;
    }
    for (Transform* c : src.transform_->children_) self(self, c->object(), &dst.transform());
    return dst;
  };
  SceneObject& root = copy(copy, original, parent);
  for (SceneObject* o : built) {
    for (auto& c : o->components_) {
      const TypeInfo* t = registry_.of(*c);
      if (t && t->remap) t->remap(*c, map);
      c->onFieldsLoaded();
    }
  }
  // Placed before it wakes, as a freshly made object would be.
  if (pose) root.transform().setPositionAndRotation(pose->first, pose->second);
  finishBuilding(built);
  return root;
}

void Engine::dontDestroyOnLoad(SceneObject& o) {
  // Scenes list only root objects, so the whole tree around the object is made persistent, not
  // just the object.
  Transform* rootT = o.transform().root();
  SceneObject& root = rootT->object();
  if (!persistentScene_) {
    persistentScene_ = &newScene("DontDestroyOnLoad");
    persistentScene_->persistent = true;
  }
  if (root.scene_ == persistentScene_) return;
  moveToScene(root, *persistentScene_);
}

void Engine::moveToScene(SceneObject& o, Scene& scene) {
  // Only a root appears in a scene's list. For a child, the list stays as it is and just the scene
  // pointers of its subtree change.
  if (!o.transform_->parent_ && o.scene_) {
    std::erase(o.scene_->roots, &o);
    scene.roots.push_back(&o);
  }
  auto walk = [&](auto&& self, SceneObject& x) -> void {
    x.scene_ = &scene;
    for (Transform* c : x.transform_->children_) self(self, c->object());
  };
  walk(walk, o);
}

void Engine::addRoot(SceneObject& o) {
  // An object that already has a scene returns to that scene's roots; the active scene is used
  // only when it has none.
  if (!o.scene_) o.scene_ = activeScene_;
  o.scene_->roots.push_back(&o);
}

void Engine::removeRoot(SceneObject& o) {
  if (o.scene_) std::erase(o.scene_->roots, &o);
}

// Visits parents before their children and the persistent scene after all others. The walk
// iterates the live lists, so fn must not add, remove or move objects.
void Engine::forEachObject(const std::function<void(SceneObject&)>& fn) const {
  auto walk = [&](auto&& self, SceneObject& o) -> void {
    fn(o);
    for (Transform* c : o.transform_->children_) self(self, c->object());
  };
  for (auto& s : scenes_) {
    if (s->persistent) continue;
    for (SceneObject* r : s->roots) walk(walk, *r);
  }
  if (persistentScene_)
    for (SceneObject* r : persistentScene_->roots) walk(walk, *r);
}

// Same order as forEachObject(), but ends at the first object fn accepts; null means none was
// accepted.
SceneObject* Engine::firstObject(const std::function<bool(SceneObject&)>& fn) const {
  auto walk = [&](auto&& self, SceneObject& o) -> SceneObject* {
    if (fn(o)) return &o;
    for (Transform* c : o.transform_->children_)
      if (SceneObject* found = self(self, c->object())) return found;
    return nullptr;
  };
  for (auto& s : scenes_) {
    if (s->persistent) continue;
    for (SceneObject* r : s->roots)
      if (SceneObject* found = walk(walk, *r)) return found;
  }
  if (persistentScene_)
    for (SceneObject* r : persistentScene_->roots)
      if (SceneObject* found = walk(walk, *r)) return found;
  return nullptr;
}

SceneObject* Engine::find(std::string_view name) const {
  return firstObject([&](SceneObject& o) { return o.name() == name && o.activeInHierarchy(); });
}

SceneObject* Engine::findPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  auto slash = path.find('/');
  // "/World/Door/Handle" splits into the root name "World" and the rest "Door/Handle". Without a
  // further slash the rest is empty.
  std::string_view rootName = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  auto search = [&](const Scene& s) -> SceneObject* {
    for (SceneObject* r : s.roots) {
      if (r->name() != rootName) continue;
      // Several roots may share a name, so a failed lookup goes on to the next one.
      if (Transform* t = r->transform().find(rest)) return &t->object();
    }
    return nullptr;
  };
  for (auto& s : scenes_)
    if (!s->persistent)
      if (SceneObject* o = search(*s)) return o;
  if (persistentScene_) return search(*persistentScene_);
  return nullptr;
}

Component* Engine::findComponentByType(const TypeInfo& type, bool includeInactive) const {
  Component* found = nullptr;
  firstObject([&](SceneObject& o) {
    // Returning false only passes over this object; the search still goes on to its children.
    if (!includeInactive && !o.activeInHierarchy()) return false;
    for (auto& c : o.components_)
      if (!c->destroyed_ && type.isInstance(*c)) {
        found = c.get();
        return true;
      }
    return false;
  });
  return found;
}

OpResult Engine::callOperation(Component& target, std::string_view operation, const OpArgs& args) {
  const TypeInfo* t = registry_.of(target);
  const Operation* op = t ? t->findOperation(operation) : nullptr;
  // An unregistered type and an unknown operation end in the same error, which names the type
  // where there is one.
  if (!op)
    throw OperationError(std::string(t ? t->name : "component") + " has no operation " + std::string(operation));
  return (*op)(target, args);
}

// ---------------------------------------------------------------- scenes

std::string Engine::scenePath(const std::string& name) const {
  return content_->resolve("scenes/" + name + ".json");
}

// Only notes the request, which frame() carries out near its end. Of several requests before that
// point, the last one wins.
void Engine::loadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::unloadNonPersistentScenes() {
  // Destruction calls may make new objects in the scenes going away; give them a few rounds.
  constexpr int kPasses = 4;
  for (int pass = 0;; ++pass) {
    std::size_t left = 0;
    for (auto& s : scenes_) {
      if (s->persistent) continue;
      left += s->roots.size();
      std::vector<SceneObject*> roots = s->roots;
      for (SceneObject* r : roots) destroy(r);
    }
    // The count was taken before this pass destroyed anything. With three roots, the first pass
    // counts 3 and flushes them, and the second counts 0 and stops.
    if (left == 0) break;
    if (pass == kPasses) {
      // What is left stays in its scene and goes with the next frame's destruction.
      warnOnce(saidUnloadLimit_, fmt::format("scene unload stopped after {} passes: {} root objects left for the "
                                             "next frame's destruction",
                                             kPasses, left));
      break;
    }
    flushDestroyed();
  }
}

void Engine::loadSceneNow(const std::string& name) {
  if (inFrame_ || callDepth_ > 0)
    throw std::logic_error("loadSceneNow(\"" + name + "\") refused inside a frame or an engine call; use loadScene");
  builtInLoad_.reset();  // the scene asked for last is the one that stays
  replaceScenes(name);
}

void Engine::startSceneLoad(const std::string& name) {
  if (!config_.spreadSceneLoads) {
    loadSceneNow(name);
    return;
  }
  if (inFrame_ || callDepth_ > 0)
    throw std::logic_error("startSceneLoad(\"" + name + "\") refused inside a frame or an engine call; use loadScene");
  builtInLoad_.reset();
  beginBuiltInLoad(name);
}

void Engine::replaceScenes(const std::string& name) {
  // Its files and assets read on the content's workers too; throws before anything changes.
  loadSceneDocument(name, content().gatherAhead(SceneLoader::parse(*this, scenePath(name))));
}

int Engine::loadSceneDocument(const std::string& name, const SceneDocument& doc) {
  EngineStagedScene staged(*this, name, doc);
  std::size_t all = SceneBuild::kWhole;
  staged.build(all);
  return staged.swapIn();
}

std::unique_ptr<StagedScene> Engine::stageScene(const std::string& name, const SceneDocument& doc) {
  return std::make_unique<EngineStagedScene>(*this, name, doc);
}

SceneObject& Engine::loadPrefab(const std::filesystem::path& file, Transform* parent) {
  SceneDocument doc = SceneLoader::parse(*this, file);
  // Loaded objects join the scene of their parent, or the active scene when there is none.
  Scene& scene = parent ? *parent->object().scene() : *activeScene_;
  std::vector<SceneObject*> roots = SceneLoader::build(*this, doc, scene, parent);
  if (roots.size() != 1) throw std::runtime_error(file.string() + ": a prefab holds exactly one root object");
  return *roots.front();
}

SceneObject& Engine::rebuildFromPrefab(SceneObject& placed) {
  if (placed.prefabFile().empty()) throw std::logic_error(placed.path() + ": not placed from a prefab file");
  if (placed.destroyPending_) throw std::logic_error(placed.path() + ": already destroyed");
  std::shared_ptr<const std::string> file = placed.prefabFile_;
  SceneDocument doc = SceneLoader::parse(*this, *file);
  Transform* parent = placed.transform().parent();
  int index = placed.transform().siblingIndex();
  std::vector<SceneObject*> built = SceneLoader::buildDetached(*this, doc, *placed.scene(), parent);
  SceneObject& fresh = *built.front();
  // Built asleep, so that it wakes when its owner activates it, as a first activation does.
  fresh.activeSelf_ = false;
  fresh.name_ = placed.name_;
  fresh.prefabFile_ = std::move(file);
  // Out of its parent now, not at the end of the frame: the children's order stays as it was.
  placed.setActive(false);
  placed.transform().setParent(nullptr, true);
  destroy(&placed);
  if (parent) fresh.transform().setSiblingIndex(index);
  finishBuilding(built);
  return fresh;
}

// ---------------------------------------------------------------- frame

void Engine::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  const double step = time_.fixedDeltaTime;
  float frameDelta = time_.deltaTime;
  // With a step of 0.02 s, a frame of 0.05 s runs two steps and carries 0.01 s over. The small
  // tolerance keeps rounding noise from delaying a step that is due.
  while (fixedAccumulator_ + 1e-9 >= step && steps < time_.maxFixedStepsPerFrame) {
    fixedAccumulator_ -= step;
    ++steps;
    time_.inFixedStep = true;
    // Code run inside the step reads the fixed step as its delta time; the frame's own value is
    // put back after each step.
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += step;
    // The count is taken first, so components that join during the step wait for the next one.
    std::size_t n = fixedUpdating_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = fixedUpdating_[i];
      // Fixed steps come before the start calls in a frame, so a new component gets its first
      // fixedUpdate() in a later frame than its start().
      if (c && c->enableCalled_ && c->started_) guarded(*c, [&] { c->fixedUpdate(); });
    }
    scheduler_->runFixedStepRoutines();
    for (auto& s : systems_) guarded([&] { s->onFixedStep(); });
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
  if (steps == time_.maxFixedStepsPerFrame) {
    if (fixedAccumulator_ > 1e-9)
      warnOnce(saidFixedStepLimit_, fmt::format("fixed steps: {} s of game time dropped at the limit of {} steps in a frame",
                                                formatFloat(fixedAccumulator_), time_.maxFixedStepsPerFrame));
    // At the limit the time left over is given up, so one long frame does not burden the following
    // frames with its backlog.
    fixedAccumulator_ = 0;
  }
}

void Engine::runStartsAndUpdates() {
  // Start calls first; components woken during a start get theirs in the same pass.
  for (std::size_t i = 0; i < starting_.size(); ++i) {
    Component* c = starting_[i];
    // A component that is not enabled stays in the list and gets its start() in the first frame
    // that finds it enabled.
    if (c && c->enableCalled_ && !c->started_) {
      c->started_ = true;
      starting_.remove(*c);
      guarded(*c, [&] { c->start(); });
    }
  }
  // Components woken during the updates lie beyond this count and wait for their start() in the
  // next frame.
  std::size_t n = updating_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updating_[i];
    if (c && c->enableCalled_ && c->started_) guarded(*c, [&] { c->update(); });
  }
}

void Engine::frame(double dt) {
  if (background_) throw std::logic_error("a frame while the app is in the background");
  Engine* saved = currentEngine;
  currentEngine = this;
  inFrame_ = true;
  struct FrameEnd {
    bool& inFrame;
    ~FrameEnd() { inFrame = false; }
  } frameEnd{inFrame_};
  if (builtInLoad_) {
    // A load frame: the frame that asked for the load ends when it is in, as if it were whole.
    bool endsFrame = builtInLoad_->endsFrame;
    stepBuiltInLoad();
    if (!builtInLoad_ && endsFrame) endFrame();
    currentEngine = saved ? saved : this;
    return;
  }
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  time_.deltaTime = static_cast<float>(dt * time_.timeScale);
  time_.unscaledTime += dt;
  time_.time += dt * time_.timeScale;

  input_.beginFrame();
  for (auto& s : systems_) guarded([&] { s->onInput(); });
  runFixedSteps();
  runStartsAndUpdates();
  EngineSceneSink sink(*this);
  content_->handOff(sink);
  scheduler_->runDelayedCalls();
  scheduler_->runRoutines();
  for (auto& s : systems_) guarded([&] { s->onTweens(); });
  flushDestroyed();
  if (pendingScene_ && !content_->isBuiltInSceneHeld(*pendingScene_)) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    try {
      if (config_.spreadSceneLoads) {
        beginBuiltInLoad(name);
        builtInLoad_->endsFrame = true;
      } else {
        replaceScenes(name);
      }
    } catch (const std::exception& e) {
      log_.error(e.what());
    }
  }
  if (!builtInLoad_) endFrame();
  currentEngine = saved ? saved : this;
}

void Engine::endFrame() {
  EngineSceneSink sink(*this);
  content_->sceneLoadPoint(sink);
  starting_.compact();
  updating_.compact();
  fixedUpdating_.compact();
  for (auto& s : systems_) guarded([&] { s->onFrameEnd(); });
}

void Engine::enterBackground() {
  if (background_) return;
  background_ = true;
  for (auto& s : systems_) guarded([&] { s->onPause(); });
}

void Engine::enterForeground() {
  if (!background_) return;
  background_ = false;
  for (auto& s : systems_) guarded([&] { s->onResume(); });
}

void Engine::lowMemory() {
  std::size_t released = content_->releaseUnused();
  log_.warningf("low memory: {0} cached assets that nothing used were let go", released);
}

std::string Engine::describeNullReference(const NullReferenceError& e, const Component* who) const {
  // The component whose field the empty handle is: the callee first, then every component.
  const Component* holder = nullptr;
  std::string field;
  if (e.handle) {
    // Has the type compare its fields with the handle's address. On a match it records the
    // component and the field's name.
    auto holds = [&](const Component& c) {
      const TypeInfo* t = c.type_ ? c.type_ : registry_.of(c);
      if (!t || !t->locate) return false;
      RefLocator locator(e.handle);
      t->locate(const_cast<Component&>(c), locator);
      if (!locator.found) return false;
      holder = &c;
      field = *locator.found;
      return true;
    };
    // The component being called is the likeliest holder, so the search through all objects runs
    // only when it does not have the field.
    if (!who || !holds(*who)) {
      for (const auto& o : objects_) {
        if (!o) continue;
        bool done = false;
        for (const auto& c : o->components_)
          if ((done = holds(*c))) break;
        if (done) break;
      }
    }
  }
  // With no matching field the message still names the component being called, and without one it
  // is just the error's own text.
  if (!holder) holder = who;
  if (!holder) return e.what();
  const SceneObject& o = holder->object();
  // Builds a line such as "level.json: Root/Door: Mover: field 'target': ... (the field is not
  // set)", leaving out the file and field when they are unknown.
  std::string line;
  if (!o.sourceFile().empty()) {
    line += o.sourceFile();
    line += ": ";
  }
  line += o.path();
  line += ": ";
  line += holder->typeName();
  if (!field.empty()) {
    line += ": field '";
    line += field;
    line += "'";
  }
  line += ": ";
  line += e.what();
  if (!field.empty()) line += e.targetDestroyed ? " (its object was destroyed)" : " (the field is not set)";
  return line;
}

}  // namespace engine
