#include "engine/content/scene_gather.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/content/content_files.h"
#include "engine/content/content_workers.h"
#include "engine/content/scene_names.h"
#include "engine/content/scene_sink.h"

namespace engine {

using json = nlohmann::json;

SceneGather::SceneGather(std::shared_ptr<LoadOperation> op, std::string sceneFile, const ContentFiles& files,
                         std::vector<NamedAssetKind> named, ContentWorkers& workers, bool instant)
    : op_(std::move(op)),
      sceneFile_(std::move(sceneFile)),
      sceneName_(std::filesystem::path(sceneFile_).stem().string()),
      files_(files),
      named_(std::move(named)),
      workers_(workers),
      instant_(instant) {
  seenFiles_.insert(sceneFile_);
  readFile(sceneFile_);
  known_ = 1;
}

SceneGather::~SceneGather() = default;

void SceneGather::readFile(const std::string& cp) {
  const ContentFiles* files = &files_;
  filesInFlight_.emplace_back(
      cp, workers_.run<ParsedFile>(
              [files, named = named_, cp] {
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
              instant_));
}

void SceneGather::decodeAsset(std::size_t k, const std::string& name) {
  const ContentFiles* files = &files_;
  assetsInFlight_.push_back(workers_.run<NamedAsset>(
      [files, kind = named_[k], name] {
        for (const std::string& ext : kind.extensions) {
          std::string file = kind.folder + "/" + name + ext;
          if (files->exists(file)) return NamedAsset{kind.type, name, kind.decode(*files, file, name)};
        }
        return NamedAsset{kind.type, name, nullptr};
      },
      instant_));
}

bool SceneGather::stageArrived() const {
  for (auto& [cp, f] : filesInFlight_)
    if (!isReady(f)) return false;
  for (auto& f : assetsInFlight_)
    if (!isReady(f)) return false;
  return true;
}

void SceneGather::takeStage() {
  auto stageFiles = std::move(filesInFlight_);
  auto stageAssets = std::move(assetsInFlight_);
  filesInFlight_.clear();
  assetsInFlight_.clear();
  for (auto& [cp, f] : stageFiles) {
    ParsedFile parsed = f.get();
    if (cp == sceneFile_) {
      scene_ = parsed.doc;
    } else {
      (*prefabs_)[cp] = parsed.doc;
    }
    ++done_;
    for (const std::string& ref : parsed.prefabs) {
      std::string next = files_.contentPath(ref);
      if (seenFiles_.insert(next).second) {
        readFile(next);
        ++known_;
      }
    }
    for (auto& [k, name] : parsed.assets) {
      if (seenAssets_.insert({k, name}).second) {
        decodeAsset(k, name);
        ++known_;
      }
    }
  }
  for (auto& f : stageAssets) {
    decoded_.push_back(f.get());
    ++done_;
  }
}

bool SceneGather::advance(Drive drive) {
  for (;;) {
    switch (state_) {
      case State::Reading:
        if (filesInFlight_.empty() && assetsInFlight_.empty()) {
          doc_ = SceneDocument{files_.describe(sceneFile_), scene_, prefabs_};
          state_ = State::Gathered;
          if (drive == Drive::All) continue;
          return false;
        }
        if (drive == Drive::Poll && !stageArrived()) return false;
        try {
          takeStage();
        } catch (const std::exception& e) {
          state_ = State::Failed;
          failLoad(*op_, op_->address + ": " + e.what());
          return true;
        }
        op_->progress = std::max(op_->progress, static_cast<float>(done_) / static_cast<float>(known_ + 1));  // +1: the swap
        if (drive != Drive::All) return false;
        continue;
      case State::Gathered:
        if (drive != Drive::All) return false;
        // Instant: done now, swapped at the scene-load point.
        op_->status = LoadStatus::Succeeded;
        op_->result = std::make_shared<LoadedScene>(LoadedScene{0, sceneName_});
        return true;
      case State::Building:
        return false;
      case State::Swapped:
        op_->status = LoadStatus::Succeeded;
        return true;
      case State::Refused:
        failLoad(*op_, op_->address + ": " + error_);
        return true;
      case State::Failed:
        return true;
    }
  }
}

bool SceneGather::build(SceneSink& sink, std::size_t& budget, const std::function<void(NamedAsset&)>& keep) {
  try {
    if (state_ == State::Gathered) {
      for (NamedAsset& a : decoded_)
        if (a.asset) keep(a);
      decoded_.clear();
      staged_ = sink.stageScene(sceneName_, doc_);
      state_ = State::Building;
    }
    if (!built_) {
      std::size_t whole = SceneBuild::kWhole;
      if (!staged_->build(instant_ ? whole : budget)) return false;
      built_ = true;
      // The swap wakes the scene: a frame of its own, unless the load is instant.
      if (!instant_) return false;
    }
    int handle = staged_->swapIn();
    staged_.reset();
    state_ = State::Swapped;
    op_->result = std::make_shared<LoadedScene>(LoadedScene{handle, sceneName_});
  } catch (const std::exception& e) {
    staged_.reset();
    error_ = e.what();
    state_ = State::Refused;
    if (op_->done) sink.logError(op_->address + ": " + e.what());
  }
  // The parsed files are large trees: they are let go on a worker, not in this frame.
  workers_.run<int>([doc = std::move(doc_)]() mutable {
    doc = {};
    return 0;
  });
  doc_ = {};
  return true;
}

}  // namespace engine
