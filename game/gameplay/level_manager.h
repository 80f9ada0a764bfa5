#pragma once
// A level: the root of one level under the level root, listing its roles and placing the main
// camera whenever it becomes active.
#include <vector>

#include "engine/scene/engine.h"

namespace game {

class LevelManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> roles;
  engine::Vec3 CameraEularRotation;
  engine::Vec3 CameraPostion;

  // The standard camera pose, used where a level leaves its own at (0, 0, 0).
  static constexpr engine::Vec3 kStandardCameraEuler{11.324f, 0.641f, 0.152f};
  static constexpr engine::Vec3 kStandardCameraPosition{0, 2.451f, -0.159f};

  void onEnable() override;

  // Called each time play of the level starts.
  virtual void GameStart() {}

  template <typename V>
  void fields(V& v) {
    v("roles", roles);
    v("CameraEularRotation", CameraEularRotation);
    v("CameraPostion", CameraPostion);
  }

 protected:
  // Sets the integer "arg" on the animator of every listed role that has one.
  void SetRolesArg(int value);
};

}  // namespace game
