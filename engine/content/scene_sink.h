#pragma once
// What the content store needs of the scenes, handed to it by the engine at the frame's points
// (the hand-off and the scene-load point), so that the store never reaches for an engine.
#include <functional>
#include <string>

namespace engine {

struct SceneDocument;

class SceneSink {
 public:
  virtual ~SceneSink() = default;
  // Swaps a gathered scene in, single mode; returns its handle. Throws when the document is
  // refused, and then nothing has changed.
  virtual int swapInScene(const std::string& name, const SceneDocument& doc) = 0;
  // Destroys the root objects of the loaded scene with that handle (gone at the frame's end);
  // false when no such scene is loaded.
  virtual bool unloadScene(int handle) = 0;
  // Runs a load's completion callback at an engine boundary: a failure that escapes it is logged
  // and the frame goes on.
  virtual void runCallback(const std::function<void()>& fn) = 0;
  virtual void logError(const std::string& message) = 0;
};

}  // namespace engine
