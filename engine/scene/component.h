#pragma once
// Components: the behaviour attached to scene objects. The engine calls their lifecycle
// moments in the order written down in engine.h.
#include <string>
#include <string_view>

#include "engine/scene/collision.h"
#include "engine/scene/ref.h"
#include "engine/time/routine.h"

namespace engine {

class Engine;
class SceneObject;
class UpdateList;
class TypeRegistry;
class Transform;
struct TypeInfo;
struct Time;

class Component : public Lifetime {
 public:
  Component() = default;
  // Clones are made fresh and take the scene-set fields through the field visitor.
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const Time& time() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enableCalled_; }
  bool awoken() const { return awoken_; }
  std::string_view typeName() const;
  // Unique among the run's components (from 1), given when the component is attached.
  unsigned serial() const { return serial_; }

  // Timed routines; stopped with their object's deactivation or destruction.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle& handle);
  void stopAllRoutines();

  // Delayed calls of registered operations, by name.
  void invoke(std::string_view operation, double delaySeconds);
  void invokeRepeating(std::string_view operation, double delaySeconds, double rateSeconds);
  void cancelInvoke(std::string_view operation);
  void cancelInvoke();
  bool isInvoking(std::string_view operation) const;

  template <typename T>
  T* getComponent() const;

  // Lifecycle moments.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // After fields were read from a scene file or copied for a clone.
  virtual void onFieldsLoaded() {}
  // A clone's copy of `original`, after its fields were copied: what a type must take beyond
  // its scene-set fields (rarely anything; run-time state starts fresh).
  virtual void onClonedFrom(const Component& original) { (void)original; }

 private:
  friend class Engine;
  friend class SceneObject;
  friend struct LoaderAccess;
  friend class UpdateList;
  friend class TypeRegistry;
  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  // Known from the type that made it (scene files, clones, addComponent); otherwise every
  // per-frame call is made.
  bool doesUpdate_ = true;
  bool doesFixedUpdate_ = true;
  int listSlots_[3] = {-1, -1, -1};  // where it stands in the frame loop's lists
  unsigned serial_ = 0;
};

}  // namespace engine
