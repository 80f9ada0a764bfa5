#include "engine/content/content_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "engine/content/scene_gather.h"
#include "engine/content/scene_sink.h"
#include "engine/scene/scene_loader.h"

namespace engine {

using json = nlohmann::json;

// The worker's result, moved out on the main thread: a worker that still holds its finished
// task must not keep an unloaded asset alive.
struct AssetBox {
  std::shared_ptr<void> value;
};

struct ContentStore::AssetEntry {
  CatalogEntry entry;
  // Operations on this address not yet released; at 0 the entry leaves entries_, and a later
  // request decodes the file again.
  int users = 0;
  std::shared_future<std::shared_ptr<AssetBox>> job;
  bool taken = false;
  std::shared_ptr<void> asset;
  std::string error;

  // Does its work for whichever operation on the address is handed over first; later ones find
  // asset or error already set. get() blocks while the job runs and rethrows its exception, which
  // is kept as text. The future is dropped at the end, so taken must be tested before job.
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

// ---------------------------------------------------------------- store

ContentStore::ContentStore(std::vector<std::filesystem::path> sources)
    : root_(sources.empty() ? std::filesystem::path() : sources.front()), files_(std::move(sources)) {
  // Decoders may run on worker threads, so they use their arguments and nothing of the store. A
  // catalog kind without a decoder in kinds_ is refused by startAsset(); audio and font get none
  // in this constructor.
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

ContentStore::~ContentStore() = default;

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

// ---------------------------------------------------------------- operations

void ContentStore::enqueue(std::shared_ptr<LoadOperation> op, LoadQueue::Advance advance) {
  int delay = lookup_.delayOf(op->address);
  bool instant = lookup_.isInstant(op->address);
  queue_.enqueue(std::move(op), std::move(advance), delay, instant);
}

void ContentStore::enqueueFailure(std::shared_ptr<LoadOperation> op, std::string message) {
  enqueue(op, [op, message = std::move(message)](Drive, SceneSink*) {
    failLoad(*op, message);
    return true;
  });
}

std::shared_ptr<LoadOperation> ContentStore::startAsset(const std::string& address, std::type_index type) {
  auto op = queue_.newOperation(address);
  std::string message;
  const CatalogEntry* entry = lookup_.entry(address, message);
  const Kind* kind = nullptr;
  if (!entry) {
  } else if (auto k = kinds_.find(entry->kind); k == kinds_.end()) {
    message = address + ": a " + entry->kind + " is not loaded as an asset";
  } else if (k->second.type != type) {
    message = address + ": a " + entry->kind + ", not the kind of asset asked for";
  } else {
    kind = &k->second;
  }
  if (!kind) {
    enqueueFailure(op, message);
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
        lookup_.isInstant(address));
  }
  ++e->users;
  queue_.onRelease(op->id, [this, address] {
    auto it = entries_.find(address);
    if (it != entries_.end() && --it->second->users <= 0) entries_.erase(it);  // unloaded
  });
  op->resultType = type;
  std::shared_ptr<AssetEntry> held = e;
  enqueue(op, [op, held](Drive drive, SceneSink*) {
    if (drive == Drive::Poll && !held->taken && !isReady(held->job)) return false;
    held->take();
    if (held->error.empty()) {
      op->result = held->asset;
      op->status = LoadStatus::Succeeded;
    } else {
      failLoad(*op, op->address + ": " + held->error);
    }
    return true;
  });
  return op;
}

LocationsHandle ContentStore::loadLocations(const std::string& label) {
  auto op = queue_.newOperation(label);
  std::string message;
  const std::vector<std::string>* addresses = lookup_.label(label, message);
  auto locations = std::make_shared<std::vector<ResourceLocation>>();
  if (addresses) {
    for (const std::string& a : *addresses) {
      const CatalogEntry* e = catalog().find(a);
      locations->push_back({a, e->file, e->kind});
    }
  }
  enqueue(op, [op, message, locations](Drive, SceneSink*) {
    if (!message.empty()) {
      failLoad(*op, message);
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
  auto op = queue_.newOperation(label);
  std::string message;
  const std::vector<std::string>* addresses = lookup_.label(label, message);
  if (!addresses) {
    enqueueFailure(op, message);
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
  queue_.onRelease(op->id, [parts] {
    for (const LoadHandle& p : *parts) p.release();
  });
  enqueue(op, [op, parts, pack](Drive, SceneSink*) {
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
      failLoad(*op, op->address + ": " + firstError);
    }
    return true;
  });
  return op;
}

// ---------------------------------------------------------------- scenes

SceneHandle ContentStore::loadScene(const std::string& address) {
  auto op = queue_.newOperation(address);
  std::string message;
  const CatalogEntry* entry = lookup_.entry(address, message);
  if (entry && entry->kind != "scene") message = address + ": a " + entry->kind + ", not a scene";
  if (!message.empty()) {
    enqueueFailure(op, message);
    return SceneHandle(op);
  }
  op->resultType = std::type_index(typeid(LoadedScene));
  // Kinds decoded ahead only for the build are decoded on the workers too; one that fails is left
  // out, for the build to meet and report with its object and field.
  std::vector<NamedKind> kinds = named_;
  for (const NamedKind& k : ahead_) {
    kinds.push_back(k);
    kinds.back().decode = [decode = k.decode](const ContentFiles& f, const std::string& file,
                                              const std::string& name) -> std::shared_ptr<void> {
      try {
        return decode(f, file, name);
      } catch (const std::exception&) {
        return nullptr;
      }
    };
  }
  auto gather = std::make_shared<SceneGather>(op, entry->file, files_, std::move(kinds), workers_,
                                              lookup_.isInstant(address));
  gathers_.push_back(gather);
  enqueue(op, [gather](Drive drive, SceneSink*) { return gather->advance(drive); });
  return SceneHandle(op);
}

void ContentStore::sceneLoadPoint(SceneSink& sink) {
  // Scenes swap in the order they were asked for, so that the last request is the scene that
  // stays: a quick load waits for an earlier one still reading or building. The builds of a
  // frame share its budget. A swap wakes the new objects, whose calls may ask for loads: the walk
  // is over a snapshot.
  std::vector<std::shared_ptr<SceneGather>> walk = gathers_;
  std::size_t budget = sceneBuildBudget_;
  for (auto& g : walk) {
    if (g->isReleased()) continue;
    SceneGather::State s = g->state();
    if (s == SceneGather::State::Reading) break;
    if (s != SceneGather::State::Gathered && s != SceneGather::State::Building) continue;
    bool over = g->build(sink, budget, [this](NamedAsset& a) {
      auto& slot = cache_[{a.type, a.name}];
      if (!slot) slot = a.asset;
    });
    if (!over) break;
  }
  std::erase_if(gathers_, [](const auto& g) {
    SceneGather::State s = g->state();
    return g->isReleased() ||
           (s != SceneGather::State::Reading && s != SceneGather::State::Gathered && s != SceneGather::State::Building);
  });
}

LoadHandle ContentStore::unloadScene(const SceneHandle& scene) {
  auto op = queue_.newOperation(scene.address());
  std::shared_ptr<LoadedScene> loaded = scene.result();
  auto asked = std::make_shared<bool>(false);
  enqueue(op, [op, loaded, asked](Drive, SceneSink* sink) {
    if (!*asked) {
      if (!sink) return false;  // asked inside the request (an instant address): at the next hand-off
      *asked = true;
      if (!loaded || !sink->unloadScene(loaded->handle)) {
        failLoad(*op, op->address + ": that scene is not loaded");
        return true;
      }
      return false;  // gone at this frame's end; done at the next hand-off
    }
    op->status = LoadStatus::Succeeded;
    return true;
  });
  return LoadHandle(op);
}

}  // namespace engine
