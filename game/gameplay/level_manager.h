#pragma once
// A level: the root of one level under the level root, listing its roles.
#include <vector>

#include "engine/scene/engine.h"

namespace game {

class LevelManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> roles;
  engine::Vec3 CameraEularRotation;
  engine::Vec3 CameraPostion;

  // Called each time play of the level starts.
  virtual void GameStart() {}

  template <typename V>
  void fields(V& v) {
    v("roles", roles);
    v("CameraEularRotation", CameraEularRotation);
    v("CameraPostion", CameraPostion);
  }
};

}  // namespace game
