// A built-in scene's files and the assets they name, read and decoded ahead of its build on the
// main thread: at once (the workers and this thread together), or on the workers while frames go
// on.
#include <nlohmann/json.hpp>

#include <set>

#include "engine/content/content_store.h"
#include "engine/content/scene_names.h"
#include "engine/scene/scene_loader.h"

namespace engine {

using json = nlohmann::json;

namespace {

using CachedKeys = std::set<std::pair<std::type_index, std::string>, TypeAndNameOrder>;

// Touches only the files, the workers and what it is given, so that it may run on a worker.
AheadGather gatherFiles(const ContentFiles& files, ContentWorkers& workers, const std::vector<NamedAssetKind>& kinds,
                        const CachedKeys& cached, SceneDocument doc) {
  AheadGather out;
  auto scene = std::static_pointer_cast<const json>(doc.json);
  if (!scene) {
    out.doc = std::move(doc);
    return out;
  }
  auto prefabs = doc.prefabs ? std::make_shared<SceneDocument::Files>(*doc.prefabs) : std::make_shared<SceneDocument::Files>();
  std::set<std::string> names, seen;
  std::vector<std::string> wave;
  auto include = [&](const std::vector<std::string>& refs) {
    for (const std::string& ref : refs) {
      std::string cp;
      try {
        cp = files.contentPath(ref);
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
    std::vector<std::string> batch = std::move(wave);
    wave.clear();
    std::vector<std::shared_ptr<const json>> parsed(batch.size());
    std::vector<std::vector<std::string>> refs(batch.size());
    std::vector<std::set<std::string>> named(batch.size());
    workers.runTogether(batch.size(), [&](std::size_t i) {
      // As the build would parse it; a file that fails is left for the build to report.
      auto j = std::make_shared<const json>(json::parse(files.readText(batch[i]), nullptr, true, true));
      namedIn(*j, refs[i], named[i]);
      parsed[i] = std::move(j);
    });
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (!parsed[i]) continue;
      (*prefabs)[batch[i]] = parsed[i];
      names.insert(named[i].begin(), named[i].end());
      include(refs[i]);
    }
  }
  // The assets named, of every kind that has a file of that name, not cached yet.
  struct Wanted {
    const NamedAssetKind* kind;
    std::string name, file;
  };
  std::vector<Wanted> wanted;
  for (const NamedAssetKind& k : kinds) {
    // One listing of the folder instead of a look for every name (most names are of objects).
    std::vector<std::string> listed = files.list(k.folder);
    std::set<std::string> present(listed.begin(), listed.end());
    std::set<std::string> kindNames = names;
    if (k.alwaysNamed) {
      try {
        for (std::string& n : k.alwaysNamed(files)) kindNames.insert(std::move(n));
      } catch (const std::exception&) {
        // Left for the build, which reads them itself and says what is wrong.
      }
    }
    for (const std::string& name : kindNames) {
      if (cached.count({k.type, name})) continue;
      for (const std::string& ext : k.extensions)
        if (present.count(name + ext)) {
          wanted.push_back({&k, name, k.folder + "/" + name + ext});
          break;
        }
    }
  }
  std::vector<std::shared_ptr<void>> decoded(wanted.size());
  workers.runTogether(wanted.size(), [&](std::size_t i) {
    decoded[i] = wanted[i].kind->decode(files, wanted[i].file, wanted[i].name);
  });
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (decoded[i]) out.decoded.push_back({wanted[i].kind->type, wanted[i].name, std::move(decoded[i])});
  doc.prefabs = std::move(prefabs);
  out.doc = std::move(doc);
  return out;
}

}  // namespace

std::vector<NamedAssetKind> ContentStore::aheadKinds() const {
  std::vector<NamedKind> kinds = named_;
  kinds.insert(kinds.end(), ahead_.begin(), ahead_.end());
  return kinds;
}

SceneDocument ContentStore::gatherAhead(SceneDocument doc) {
  std::vector<NamedKind> kinds = aheadKinds();
  CachedKeys cached;
  for (const auto& [key, asset] : cache_) cached.insert(key);
  return finishGatherAhead(gatherFiles(files_, workers_, kinds, cached, std::move(doc)));
}

std::shared_future<AheadGather> ContentStore::startGatherAhead(SceneDocument doc) {
  CachedKeys cached;
  for (const auto& [key, asset] : cache_) cached.insert(key);
  const ContentFiles* files = &files_;
  ContentWorkers* workers = &workers_;
  return workers_.run<AheadGather>([files, workers, kinds = aheadKinds(), cached = std::move(cached), doc = std::move(doc)] {
    return gatherFiles(*files, *workers, kinds, cached, doc);
  });
}

SceneDocument ContentStore::finishGatherAhead(AheadGather gathered) {
  for (NamedAsset& a : gathered.decoded) {
    auto& slot = cache_[{a.type, a.name}];
    if (!slot) slot = std::move(a.asset);
  }
  return std::move(gathered.doc);
}

void ContentStore::letGo(SceneDocument doc) {
  workers_.run<int>([doc = std::move(doc)]() mutable {
    doc = {};
    return 0;
  });
}

}  // namespace engine
