#pragma once
// What the content store needs of the scenes, handed to it by the engine at the frame's points
// (the hand-off and the scene-load point), so that the store never reaches for an engine.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct SceneDocument;

// A gathered scene built a part at a time, beside the scenes that run, until it swaps in. Dropped
// before its swap, it takes what it built with it.
class StagedScene {
 public:
  virtual ~StagedScene() = default;
  // Builds until `budget` objects are made (spending it) or the scene is whole; true once whole.
  // Throws when the document is refused, and then nothing of it is left.
  virtual bool build(std::size_t& budget) = 0;
  // Swaps the whole scene in, single mode; returns its handle.
  virtual int swapIn() = 0;
};

class SceneSink {
 public:
  virtual ~SceneSink() = default;
  // A scene to build from a gathered document, not yet built.
  virtual std::unique_ptr<StagedScene> stageScene(const std::string& name, const SceneDocument& doc) = 0;
  // Destroys the root objects of the loaded scene with that handle (gone at the frame's end);
  // false when no such scene is loaded.
  virtual bool unloadScene(int handle) = 0;
  // Runs a load's completion callback at an engine boundary: a failure that escapes it is logged
  // and the frame goes on.
  virtual void runCallback(const std::function<void()>& fn) = 0;
  virtual void logError(const std::string& message) = 0;
};

}  // namespace engine
