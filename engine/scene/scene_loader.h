#pragma once
// Scene and prefab files: JSON with an object tree, components and their scene-set fields.
//
//   scene:  { "objects": [ OBJECT, ... ] }        prefab: OBJECT
//   OBJECT: { "name": "Fist", "tag": "Untagged", "layer": 0, "active": true,
//             "transform": { "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z] },
//             "components": [ { "type": "GameManager_ZAP", "enabled": true, "levelRoot": "/LevelRoot" } ],
//             "children": [ OBJECT, ... ] }
//   or      { "prefab": "prefabs/role.json", ...keys that override the prefab's root...,
//             "overrides": { "Hips/Spine": { ...keys for that descendant... } } }
//
// Handles are paths: "/A/B" from the roots of the scene being loaded, "A/B" from the root
// object of the file they are written in, "." for that root itself, null for none.
// A malformed file is refused with an error naming the file, the object path and the field;
// nothing of it is left behind.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Engine;
class SceneObject;
class Transform;
struct Scene;

struct SceneFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SceneDocument {
  // Prefab files parsed ahead (by the content store's workers), by content path.
  using Files = std::map<std::string, std::shared_ptr<const void>>;
  std::filesystem::path file;
  std::shared_ptr<const void> json;  // the parsed document (nlohmann::json), kept opaque here
  std::shared_ptr<const Files> prefabs;
};

// A build of a document a part at a time, so that a large scene can be spread over frames: each
// step makes objects until its budget of them is spent (a placed prefab is made whole, so a step
// may go over by one prefab's objects). The same objects in the same order as a build at once;
// no lifecycle call runs. Then the handles are resolved and checked, in order, in the same steps
// (eight weigh one object).
class SceneBuild {
 public:
  SceneBuild(Engine& engine, SceneDocument doc, Scene& scene, Transform* parent);
  // Frees what it built, unless the objects were taken.
  ~SceneBuild();
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;

  // Builds until `budget` objects are made (spending it) or the document is whole; true once it
  // is whole and its handles are resolved and checked. kWhole builds it all in one step. On a
  // malformed document frees what it built and throws SceneFileError.
  static constexpr std::size_t kWhole = SIZE_MAX;
  bool step(std::size_t& budget);
  bool isDone() const;
  std::size_t builtCount() const;
  // The objects built, tops first; the caller owns them from now on.
  std::vector<SceneObject*> take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class SceneLoader {
 public:
  // A scene or prefab file of the content: a content path, or a path below the content's root.
  static SceneDocument parse(Engine& engine, const std::filesystem::path& file);
  static SceneDocument parseText(const std::string& text, const std::filesystem::path& nameForErrors);
  // Builds the document's objects into `scene` (under `parent` if given) without any lifecycle
  // call; returns every object built, tops first. On failure frees what it built and throws.
  static std::vector<SceneObject*> buildDetached(Engine& engine, const SceneDocument& doc, Scene& scene,
                                                 Transform* parent);
  // buildDetached, then wakes what is active; returns the root objects of the document.
  static std::vector<SceneObject*> build(Engine& engine, const SceneDocument& doc, Scene& scene, Transform* parent);
};

}  // namespace engine
