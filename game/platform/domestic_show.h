#pragma once
// Shows its object only in domestic mode (Chinese); the first such screen of the run that has a
// loading object shows that too, once.
#include "engine/scene/engine.h"
#include "engine/scene/ref.h"

namespace game {

class guoneishow : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> loading;  // optional

  // The loading object was shown once in this run.
  static bool& hasshow();

  void start() override;
  template <typename V>
  void fields(V& v) {
    v("loading", loading);
  }
};

}  // namespace game
