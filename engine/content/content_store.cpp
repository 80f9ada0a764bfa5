#include "engine/content/content_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "engine/scene/engine.h"
#include "engine/scene/scene_loader.h"

namespace engine {

using json = nlohmann::json;

namespace {

// How far a hand-off moves an operation: only what has arrived, one stage waiting for its jobs
// (lockstep), or every stage now (an instant load).
enum class Drive { Poll, Step, All };

// One scene or prefab file read and parsed on a worker, with what it names.
struct ParsedFile {
  std::shared_ptr<const json> doc;
  std::vector<std::string> prefabs;
  std::vector<std::pair<std::size_t, std::string>> assets;  // (named kind, name)
};

struct NamedAsset {
  std::type_index type = std::type_index(typeid(void));
  std::string name;
  std::shared_ptr<void> asset;
};

bool plainName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// What a scene or prefab file names: the prefab files it includes and every plain name in it
// (some of them sprites, clips, meshes).
void namedIn(const json& j, std::vector<std::string>& prefabs, std::set<std::string>& names) {
  std::vector<const json*> stack{&j};
  while (!stack.empty()) {
    const json* n = stack.back();
    stack.pop_back();
    if (n->is_object()) {
      for (auto& [k, v] : n->items()) {
        if (k == "prefab" && v.is_string()) prefabs.push_back(v.get<std::string>());
        stack.push_back(&v);
      }
    } else if (n->is_array()) {
      for (auto& v : *n) stack.push_back(&v);
    } else if (n->is_string() && plainName(n->get<std::string>())) {
      names.insert(n->get<std::string>());
    }
  }
}

}  // namespace

// The worker's result, moved out on the main thread: a worker that still holds its finished
// task must not keep an unloaded asset alive.
struct AssetBox {
  std::shared_ptr<void> value;
};

struct ContentStore::AssetEntry {
  CatalogEntry entry;
  int users = 0;
  std::shared_future<std::shared_ptr<AssetBox>> job;
  bool taken = false;
  std::shared_ptr<void> asset;
  std::string error;

  void take() {
    if (taken) return;
    taken = true;
    try {
      asset = std::move(job.get()->value);
    } catch (const std::exception& e) {
      error = e.what();
    }
    job = {};
  }
};

struct ContentStore::Pending {
  std::shared_ptr<LoadOperation> op;
  long readyAt = 0;
  std::function<bool(int)> advance;
  bool finished = false;
};

struct ContentStore::SceneSwap {
  std::shared_ptr<LoadOperation> op;
  std::string sceneName;
  SceneDocument doc;
  std::vector<NamedAsset> assets;
  // Set at the scene-load point; read by the operation's next hand-off.
  bool swapped = false;
  std::string error;
};

// ---------------------------------------------------------------- store

ContentStore::ContentStore(std::vector<std::filesystem::path> sources)
    : root_(sources.empty() ? std::filesystem::path() : sources.front()), files_(std::move(sources)) {
  addKind<Texture>("texture", [](const ContentFiles& f, const std::string& file, const std::string& name) {
    return std::shared_ptr<void>(decodeTexture(f.read(file), name, f.describe(file)));
  });
  addKind<Sprite>("sprite", [](const ContentFiles& f, const std::string& file, const std::string& name) {
    return std::shared_ptr<void>(Sprite::wholeTexture(decodeTexture(f.read(file), name, f.describe(file))));
  });
  addKind<json>("json", [](const ContentFiles& f, const std::string& file, const std::string&) {
    json j = json::parse(f.readText(file), nullptr, false, true);
    if (j.is_discarded()) throw std::runtime_error(f.describe(file) + ": not JSON");
    return std::shared_ptr<void>(std::make_shared<json>(std::move(j)));
  });
  addNamedAssets<Texture>("sprites", {".png"}, [](const ContentFiles& f, const std::string& file, const std::string& name) {
    return std::shared_ptr<void>(decodeTexture(f.read(file), name, f.describe(file)));
  });
}

ContentStore::~ContentStore() {
  // Handles may outlive the store (a test's local); they must not reach back into it. Their
  // callbacks can never run now, and one may hold its own handle (a label's parts do): dropped,
  // so that the loads in flight are freed.
  for (auto& [id, weak] : liveOps_) {
    if (auto op = weak.lock()) {
      op->store = nullptr;
      op->callbacks.clear();
    }
  }
  onRelease_.clear();
}

std::shared_ptr<Texture> ContentStore::texture(const std::string& name) {
  return cached<Texture>(name, [&] {
    std::string file = resolve("sprites/" + name + ".png");
    return decodeTexture(files_.read(file), name, files_.describe(file));
  });
}

std::shared_ptr<Sprite> ContentStore::sprite(const std::string& name) {
  return cached<Sprite>(name, [&] { return Sprite::wholeTexture(texture(name)); });
}

std::size_t ContentStore::releaseUnused() {
  std::size_t released = 0;
  // A sprite holds its picture: once the sprite goes, the picture may be the cache's alone.
  for (bool more = true; more;) {
    more = false;
    for (auto it = cache_.begin(); it != cache_.end();) {
      if (it->second.use_count() == 1 && reloadable_.count(it->first.first)) {
        it = cache_.erase(it);
        ++released;
        more = true;
      } else {
        ++it;
      }
    }
  }
  return released;
}

const ContentCatalog& ContentStore::catalog() {
  if (!catalog_) {
    try {
      if (!files_.mountError().empty()) throw ContentCatalogError(files_.mountError());
      catalog_ = ContentCatalog::read(files_);
    } catch (const std::exception& e) {
      catalogError_ = e.what();
      catalog_ = ContentCatalog{};
    }
  }
  return *catalog_;
}

// ---------------------------------------------------------------- operations

std::shared_ptr<LoadOperation> ContentStore::newOperation(const std::string& address) {
  auto op = std::make_shared<LoadOperation>();
  op->id = nextId_++;
  op->address = address;
  op->store = this;
  ++held_;
  liveOps_[op->id] = op;
  return op;
}

bool ContentStore::faulted(const std::string& key, std::string& message) const {
  auto it = failures_.find(key);
  if (it == failures_.end()) return false;
  message = key + ": " + it->second;
  return true;
}

void ContentStore::failAddress(const std::string& address, std::string message) {
  failures_[address] = message.empty() ? "failed on purpose" : std::move(message);
}
void ContentStore::delayAddress(const std::string& address, int frames) { delays_[address] = std::max(0, frames); }
void ContentStore::instantAddress(const std::string& address) { instant_.insert(address); }

void ContentStore::enqueue(std::shared_ptr<LoadOperation> op, std::function<bool(int)> advance) {
  auto p = std::make_unique<Pending>();
  p->op = op;
  auto d = delays_.find(op->address);
  p->readyAt = handOffs_ + 1 + (d == delays_.end() ? 0 : d->second);
  p->advance = std::move(advance);
  if (isInstant(op->address) && p->advance(static_cast<int>(Drive::All))) {
    finish(*op, nullptr);
    return;
  }
  pending_.push_back(std::move(p));
}

void ContentStore::finish(LoadOperation& op, Engine* engine) {
  op.done = true;
  std::vector<std::function<void()>> callbacks = std::move(op.callbacks);
  op.callbacks.clear();
  for (auto& fn : callbacks) {
    if (engine) {
      engine->guarded(fn);
    } else {
      fn();
    }
  }
}

void ContentStore::releaseOperation(LoadOperation& op) {
  if (op.released) return;
  op.released = true;
  op.callbacks.clear();
  op.result.reset();
  --held_;
  auto it = onRelease_.find(op.id);
  if (it != onRelease_.end()) {
    std::function<void()> fn = std::move(it->second);
    onRelease_.erase(it);
    fn();
  }
  liveOps_.erase(op.id);
}

int ContentStore::pendingCount() const {
  return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                        [](const auto& p) { return !p->finished && !p->op->released; }));
}

namespace {
void fail(LoadOperation& op, std::string message) {
  op.status = LoadStatus::Failed;
  op.error = std::move(message);
}
}  // namespace

std::shared_ptr<LoadOperation> ContentStore::startAsset(const std::string& address, std::type_index type) {
  auto op = newOperation(address);
  std::string message;
  const ContentCatalog& cat = catalog();
  const CatalogEntry* entry = cat.find(address);
  const Kind* kind = nullptr;
  if (faulted(address, message)) {
  } else if (!catalogError_.empty()) {
    message = address + ": " + catalogError_;
  } else if (!entry) {
    message = address + ": no such address in the catalog";
  } else if (auto k = kinds_.find(entry->kind); k == kinds_.end()) {
    message = address + ": a " + entry->kind + " is not loaded as an asset";
  } else if (k->second.type != type) {
    message = address + ": a " + entry->kind + ", not the kind of asset asked for";
  } else {
    kind = &k->second;
  }
  if (!kind) {
    enqueue(op, [op, message](int) {
      fail(*op, message);
      return true;
    });
    return op;
  }
  std::shared_ptr<AssetEntry>& e = entries_[address];
  if (!e) {
    e = std::make_shared<AssetEntry>();
    e->entry = *entry;
    std::string file = entry->file;
    std::string name = std::filesystem::path(file).stem().string();
    Decoder decode = kind->decode;
    const ContentFiles* files = &files_;
    e->job = workers_.run<std::shared_ptr<AssetBox>>(
        [files, decode, file, name] { return std::make_shared<AssetBox>(AssetBox{decode(*files, file, name)}); },
        isInstant(address));
  }
  ++e->users;
  onRelease_[op->id] = [this, address] {
    auto it = entries_.find(address);
    if (it != entries_.end() && --it->second->users <= 0) entries_.erase(it);  // unloaded
  };
  op->resultType = type;
  std::shared_ptr<AssetEntry> held = e;
  enqueue(op, [op, held](int drive) {
    if (drive == static_cast<int>(Drive::Poll) && !held->taken && !isReady(held->job)) return false;
    held->take();
    if (held->error.empty()) {
      op->result = held->asset;
      op->status = LoadStatus::Succeeded;
    } else {
      fail(*op, op->address + ": " + held->error);
    }
    return true;
  });
  return op;
}

LocationsHandle ContentStore::loadLocations(const std::string& label) {
  auto op = newOperation(label);
  std::string message;
  const ContentCatalog& cat = catalog();
  const std::vector<std::string>* addresses = cat.label(label);
  if (faulted(label, message)) {
  } else if (!catalogError_.empty()) {
    message = label + ": " + catalogError_;
  } else if (!addresses) {
    message = label + ": no such label in the catalog";
  }
  auto locations = std::make_shared<std::vector<ResourceLocation>>();
  if (message.empty()) {
    for (const std::string& a : *addresses) {
      const CatalogEntry* e = cat.find(a);
      locations->push_back({a, e->file, e->kind});
    }
  }
  enqueue(op, [op, message, locations](int) {
    if (!message.empty()) {
      fail(*op, message);
    } else {
      op->result = locations;
      op->status = LoadStatus::Succeeded;
    }
    return true;
  });
  return LocationsHandle(op);
}

std::shared_ptr<LoadOperation> ContentStore::startAssets(
    const std::string& label, std::type_index type, std::function<void(const std::shared_ptr<void>&)> perAsset,
    std::function<std::shared_ptr<void>(const std::vector<std::shared_ptr<void>>&)> pack) {
  auto op = newOperation(label);
  std::string message;
  const std::vector<std::string>* addresses = catalog().label(label);
  if (faulted(label, message)) {
  } else if (!catalogError_.empty()) {
    message = label + ": " + catalogError_;
  } else if (!addresses) {
    message = label + ": no such label in the catalog";
  }
  if (!message.empty()) {
    enqueue(op, [op, message](int) {
      fail(*op, message);
      return true;
    });
    return op;
  }
  auto parts = std::make_shared<std::vector<LoadHandle>>();
  for (const std::string& a : *addresses) {
    LoadHandle part(startAsset(a, type));
    part.onCompleted([part, perAsset] {
      if (part.succeeded()) perAsset(part.op_->result);
    });
    parts->push_back(part);
  }
  onRelease_[op->id] = [parts] {
    for (const LoadHandle& p : *parts) p.release();
  };
  enqueue(op, [op, parts, pack](int) {
    std::vector<std::shared_ptr<void>> loaded;
    std::string firstError;
    for (const LoadHandle& p : *parts) {
      if (!p.isDone()) return false;
      if (p.succeeded()) {
        loaded.push_back(p.op_->result);
      } else if (firstError.empty()) {
        firstError = p.error();
      }
    }
    if (firstError.empty()) {
      op->result = pack(loaded);
      op->status = LoadStatus::Succeeded;
    } else {
      fail(*op, op->address + ": " + firstError);
    }
    return true;
  });
  return op;
}

// ---------------------------------------------------------------- scenes

struct ContentStore::SceneGather {
  std::string sceneFile;
  std::shared_ptr<SceneDocument::Files> prefabs = std::make_shared<SceneDocument::Files>();
  std::shared_ptr<const json> scene;
  std::vector<std::pair<std::string, std::shared_future<ParsedFile>>> files;  // the stage in flight
  std::vector<std::shared_future<NamedAsset>> assets;
  std::set<std::string> seenFiles;
  std::set<std::pair<std::size_t, std::string>> seenAssets;
  std::vector<NamedAsset> decoded;
  int done = 0, known = 0;
  std::shared_ptr<SceneSwap> swap;
};

SceneHandle ContentStore::loadScene(const std::string& address) {
  auto op = newOperation(address);
  std::string message;
  const CatalogEntry* entry = catalog().find(address);
  if (faulted(address, message)) {
  } else if (!catalogError_.empty()) {
    message = address + ": " + catalogError_;
  } else if (!entry) {
    message = address + ": no such address in the catalog";
  } else if (entry->kind != "scene") {
    message = address + ": a " + entry->kind + ", not a scene";
  }
  if (!message.empty()) {
    enqueue(op, [op, message](int) {
      fail(*op, message);
      return true;
    });
    return SceneHandle(op);
  }
  op->resultType = std::type_index(typeid(LoadedScene));
  auto g = std::make_shared<SceneGather>();
  g->sceneFile = entry->file;
  std::vector<NamedKind> named = named_;
  const ContentFiles* files = &files_;
  bool instant = isInstant(address);
  auto parseFile = [this, files, named, instant](const std::string& cp) {
    return workers_.run<ParsedFile>(
        [files, named, cp] {
          ParsedFile out;
          json j;
          std::string text = files->readText(cp);
          try {
            j = json::parse(text, nullptr, true, true);
          } catch (const std::exception& e) {
            throw std::runtime_error(files->describe(cp) + ": " + e.what());
          }
          std::set<std::string> names;
          namedIn(j, out.prefabs, names);
          for (const std::string& name : names) {
            for (std::size_t k = 0; k < named.size(); ++k) {
              for (const std::string& ext : named[k].extensions) {
                if (files->exists(named[k].folder + "/" + name + ext)) {
                  out.assets.emplace_back(k, name);
                  break;
                }
              }
            }
          }
          out.doc = std::make_shared<const json>(std::move(j));
          return out;
        },
        instant);
  };
  auto decodeNamed = [this, files, named, instant](std::size_t k, const std::string& name) {
    return workers_.run<NamedAsset>(
        [files, kind = named[k], name] {
          for (const std::string& ext : kind.extensions) {
            std::string file = kind.folder + "/" + name + ext;
            if (files->exists(file)) return NamedAsset{kind.type, name, kind.decode(*files, file, name)};
          }
          return NamedAsset{kind.type, name, nullptr};
        },
        instant);
  };
  gatheringScenes_.insert(op->id);
  onRelease_[op->id] = [this, id = op->id] { gatheringScenes_.erase(id); };
  g->seenFiles.insert(g->sceneFile);
  g->files.emplace_back(g->sceneFile, parseFile(g->sceneFile));
  g->known = 1;
  std::string sceneName = std::filesystem::path(entry->file).stem().string();

  enqueue(op, [this, op, g, parseFile, decodeNamed, sceneName](int drive) {
    for (;;) {
      if (g->swap) {
        if (!g->swap->swapped && g->swap->error.empty()) {
          if (drive != static_cast<int>(Drive::All)) return false;
          op->status = LoadStatus::Succeeded;  // instant: done now, swapped at the scene-load point
          op->result = std::make_shared<LoadedScene>(LoadedScene{0, sceneName});
          return true;
        }
        if (!g->swap->error.empty()) {
          fail(*op, op->address + ": " + g->swap->error);
        } else {
          op->status = LoadStatus::Succeeded;
        }
        return true;
      }
      if (g->files.empty() && g->assets.empty()) {
        auto swap = std::make_shared<SceneSwap>();
        swap->op = op;
        swap->sceneName = sceneName;
        swap->doc = SceneDocument{files_.describe(g->sceneFile), g->scene, g->prefabs};
        swap->assets = std::move(g->decoded);
        g->swap = swap;
        gatheringScenes_.erase(op->id);
        pendingSwaps_.push_back(swap);
        if (drive == static_cast<int>(Drive::All)) continue;
        return false;
      }
      if (drive == static_cast<int>(Drive::Poll)) {
        for (auto& [cp, f] : g->files)
          if (!isReady(f)) return false;
        for (auto& f : g->assets)
          if (!isReady(f)) return false;
      }
      // Take this stage in; start the next with what its files name.
      auto stageFiles = std::move(g->files);
      auto stageAssets = std::move(g->assets);
      g->files.clear();
      g->assets.clear();
      try {
        for (auto& [cp, f] : stageFiles) {
          ParsedFile parsed = f.get();
          if (cp == g->sceneFile) {
            g->scene = parsed.doc;
          } else {
            (*g->prefabs)[cp] = parsed.doc;
          }
          ++g->done;
          for (const std::string& ref : parsed.prefabs) {
            std::string next = files_.contentPath(ref);
            if (g->seenFiles.insert(next).second) {
              g->files.emplace_back(next, parseFile(next));
              ++g->known;
            }
          }
          for (auto& [k, name] : parsed.assets) {
            if (g->seenAssets.insert({k, name}).second) {
              g->assets.push_back(decodeNamed(k, name));
              ++g->known;
            }
          }
        }
        for (auto& f : stageAssets) {
          g->decoded.push_back(f.get());
          ++g->done;
        }
      } catch (const std::exception& e) {
        gatheringScenes_.erase(op->id);
        fail(*op, op->address + ": " + e.what());
        return true;
      }
      float fraction = static_cast<float>(g->done) / static_cast<float>(g->known + 1);  // +1: the swap
      op->progress = std::max(op->progress, fraction);
      if (drive != static_cast<int>(Drive::All)) return false;
    }
  });
  return SceneHandle(op);
}

void ContentStore::runTogether(std::size_t count, const std::function<void(std::size_t)>& job) {
  // Shared with the helpers: one that starts only after every job was taken (its worker was busy
  // with a load in flight) finds none left and touches nothing else, so this thread waits for
  // the jobs, not for the workers.
  struct Shared {
    std::size_t count;
    const std::function<void(std::size_t)>* job;
    std::atomic<std::size_t> next{0};
    std::size_t finished = 0;
    std::mutex mutex;
    std::condition_variable allDone;
  };
  auto shared = std::make_shared<Shared>();
  shared->count = count;
  shared->job = &job;
  auto drain = [](Shared& sh) {
    for (std::size_t i; (i = sh.next.fetch_add(1)) < sh.count;) {
      try {
        (*sh.job)(i);
      } catch (...) {
        // A job reports its own outcome; nothing may leave a helper early.
      }
      std::lock_guard lock(sh.mutex);
      if (++sh.finished == sh.count) sh.allDone.notify_all();
    }
  };
  for (int k = 0; k < workers_.size() && static_cast<std::size_t>(k + 1) < count; ++k)
    workers_.run<bool>([shared, drain] {
      drain(*shared);
      return true;
    });
  drain(*shared);
  std::unique_lock lock(shared->mutex);
  shared->allDone.wait(lock, [&] { return shared->finished == count; });
}

SceneDocument ContentStore::gatherAhead(SceneDocument doc) {
  auto scene = std::static_pointer_cast<const json>(doc.json);
  if (!scene) return doc;
  auto prefabs = doc.prefabs ? std::make_shared<SceneDocument::Files>(*doc.prefabs) : std::make_shared<SceneDocument::Files>();
  std::set<std::string> names, seen;
  std::vector<std::string> wave;
  auto include = [&](const std::vector<std::string>& refs) {
    for (const std::string& ref : refs) {
      std::string cp;
      try {
        cp = files_.contentPath(ref);
      } catch (const std::exception&) {
        continue;  // the build words it
      }
      if (!prefabs->count(cp) && seen.insert(cp).second) wave.push_back(cp);
    }
  };
  {
    std::vector<std::string> refs;
    namedIn(*scene, refs, names);
    for (const auto& [cp, pre] : *prefabs) namedIn(*std::static_pointer_cast<const json>(pre), refs, names);
    include(refs);
  }
  // Prefab files, a wave of them at a time: each names the next.
  while (!wave.empty()) {
    std::vector<std::string> files = std::move(wave);
    wave.clear();
    std::vector<std::shared_ptr<const json>> parsed(files.size());
    std::vector<std::vector<std::string>> refs(files.size());
    std::vector<std::set<std::string>> named(files.size());
    runTogether(files.size(), [&](std::size_t i) {
      // As the build would parse it; a file that fails is left for the build to report.
      auto j = std::make_shared<const json>(json::parse(files_.readText(files[i]), nullptr, true, true));
      namedIn(*j, refs[i], named[i]);
      parsed[i] = std::move(j);
    });
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (!parsed[i]) continue;
      (*prefabs)[files[i]] = parsed[i];
      names.insert(named[i].begin(), named[i].end());
      include(refs[i]);
    }
  }
  // The assets named, of every kind that has a file of that name, not cached yet.
  std::vector<const NamedKind*> kinds;
  for (const NamedKind& k : named_) kinds.push_back(&k);
  for (const NamedKind& k : ahead_) kinds.push_back(&k);
  struct Wanted {
    const NamedKind* kind;
    std::string name, file;
  };
  std::vector<Wanted> wanted;
  for (const NamedKind* k : kinds) {
    // One listing of the folder instead of a look for every name (most names are of objects).
    std::vector<std::string> listed = files_.list(k->folder);
    std::set<std::string> present(listed.begin(), listed.end());
    for (const std::string& name : names) {
      if (cache_.count({k->type, name})) continue;
      for (const std::string& ext : k->extensions)
        if (present.count(name + ext)) {
          wanted.push_back({k, name, k->folder + "/" + name + ext});
          break;
        }
    }
  }
  std::vector<std::shared_ptr<void>> decoded(wanted.size());
  runTogether(wanted.size(), [&](std::size_t i) {
    decoded[i] = wanted[i].kind->decode(files_, wanted[i].file, wanted[i].name);
  });
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (!decoded[i]) continue;
    auto& slot = cache_[{wanted[i].kind->type, wanted[i].name}];
    if (!slot) slot = decoded[i];
  }
  doc.prefabs = std::move(prefabs);
  return doc;
}

void ContentStore::sceneLoadPoint(Engine& engine) {
  // Scenes swap in the order they were asked for, so that the last request is the scene that
  // stays: a quick load waits for an earlier one still gathering.
  std::vector<std::shared_ptr<SceneSwap>> swaps = std::move(pendingSwaps_);
  pendingSwaps_.clear();
  std::sort(swaps.begin(), swaps.end(), [](const auto& a, const auto& b) { return a->op->id < b->op->id; });
  for (auto& s : swaps) {
    if (s->op->released) continue;
    if (!gatheringScenes_.empty() && *gatheringScenes_.begin() < s->op->id) {
      pendingSwaps_.push_back(s);
      continue;
    }
    for (NamedAsset& a : s->assets) {
      if (!a.asset) continue;
      auto& slot = cache_[{a.type, a.name}];
      if (!slot) slot = a.asset;
    }
    try {
      int handle = engine.loadSceneDocument(s->sceneName, s->doc);
      s->swapped = true;
      s->op->result = std::make_shared<LoadedScene>(LoadedScene{handle, s->sceneName});
    } catch (const std::exception& e) {
      s->error = e.what();
      if (s->op->done) engine.log().error(s->op->address + ": " + e.what());
    }
  }
}

LoadHandle ContentStore::unloadScene(const SceneHandle& scene) {
  auto op = newOperation(scene.address());
  std::shared_ptr<LoadedScene> loaded = scene.result();
  auto asked = std::make_shared<bool>(false);
  enqueue(op, [op, loaded, asked](int) {
    Engine* engine = Engine::hasCurrent() ? &Engine::current() : nullptr;
    if (!*asked) {
      *asked = true;
      const Scene* found = nullptr;
      if (engine && loaded) {
        for (auto& s : engine->scenes())
          if (s->handle == loaded->handle) found = s.get();
      }
      if (!found) {
        fail(*op, op->address + ": that scene is not loaded");
        return true;
      }
      std::vector<SceneObject*> roots = found->roots;
      for (SceneObject* r : roots) engine->destroy(r);
      return false;  // gone at this frame's end; done at the next hand-off
    }
    op->status = LoadStatus::Succeeded;
    return true;
  });
  return LoadHandle(op);
}

// ---------------------------------------------------------------- hand-off

void ContentStore::handOff(Engine& engine) {
  ++handOffs_;
  Drive drive = lockstep_ ? Drive::Step : Drive::Poll;
  // Loads requested by callbacks during this walk wait for the next hand-off.
  std::size_t count = pending_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Pending* p = pending_[i].get();
    if (p->finished) continue;
    if (p->op->released) {
      p->finished = true;
      continue;
    }
    if (p->readyAt > handOffs_) continue;
    if (p->advance(static_cast<int>(drive))) {
      p->finished = true;
      finish(*p->op, &engine);
    }
  }
  std::erase_if(pending_, [](const auto& p) { return p->finished; });
}

// ---------------------------------------------------------------- by name

std::shared_ptr<Sprite> AssetTraits<Sprite>::load(Engine& engine, const std::string& name) {
  return engine.content().sprite(name);
}

std::shared_ptr<Texture> AssetTraits<Texture>::load(Engine& engine, const std::string& name) {
  return engine.content().texture(name);
}

// ---------------------------------------------------------------- handles

const std::string& LoadHandle::error() const {
  static const std::string none;
  return isValid() ? op_->error : none;
}

const std::string& LoadHandle::address() const {
  static const std::string none;
  return op_ ? op_->address : none;
}

void LoadHandle::onCompleted(std::function<void()> fn) const {
  if (!isValid() || !fn) return;
  if (op_->done) {
    fn();
  } else {
    op_->callbacks.push_back(std::move(fn));
  }
}

void LoadHandle::release() const {
  if (!isValid()) return;
  if (op_->store) {
    op_->store->releaseOperation(*op_);
  } else {
    op_->released = true;
    op_->result.reset();
  }
}

void LoadHandle::await_suspend(Routine::Handle h) const {
  std::shared_ptr<LoadOperation> op = op_;
  WaitUntil{[op] { return op->released || op->done; }}.await_suspend(h);
}

}  // namespace engine
