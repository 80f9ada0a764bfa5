// A built-in scene's files and the assets they name, read and decoded ahead of its build on the
// main thread.
#include <nlohmann/json.hpp>

#include <set>

#include "engine/content/content_store.h"
#include "engine/content/scene_names.h"
#include "engine/scene/scene_loader.h"

namespace engine {

using json = nlohmann::json;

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
    workers_.runTogether(files.size(), [&](std::size_t i) {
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
  workers_.runTogether(wanted.size(), [&](std::size_t i) {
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

}  // namespace engine
