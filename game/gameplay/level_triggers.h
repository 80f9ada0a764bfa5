#pragma once
// A level's button trigger: the punch calls Trigger when it hits an object tagged "btn".
#include "engine/scene/engine.h"
#include "game/core/value_array.h"

namespace game {

class BaseTriggerEvents : public engine::Component {
 public:
  void start() override {}
  void update() override {}
  virtual void Trigger(const ValueArray& args) = 0;
};

// Opens its door once per run: by default the door turns to the given local angles.
class DoorTrigger : public BaseTriggerEvents {
 public:
  engine::Ref<engine::Transform> door;
  bool isTrigger = false;

  void Trigger(const ValueArray& args) override;

  template <typename V>
  void fields(V& v) {
    v("door", door);
    v("isTrigger", isTrigger);
  }

 protected:
  virtual engine::Vec3 OpenAngles() const { return {}; }
  virtual void OpenDoor(engine::Transform& door);
};

class LevelTrigger_7 : public DoorTrigger {
 protected:
  engine::Vec3 OpenAngles() const override { return {0, -90, 0}; }
};

class LevelTrigger_18 : public DoorTrigger {
 protected:
  engine::Vec3 OpenAngles() const override { return {0, -160, 0}; }
};

// An airlock's hatch: the door slides by openOffset (its own parent's axes) instead of turning.
class SlidingDoorTrigger : public DoorTrigger {
 public:
  engine::Vec3 openOffset{0, 2, 0};

  template <typename V>
  void fields(V& v) {
    DoorTrigger::fields(v);
    v("openOffset", openOffset);
  }

 protected:
  void OpenDoor(engine::Transform& door) override;
};

}  // namespace game
