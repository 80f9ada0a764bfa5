#pragma once
// Hides its object 2 s after its screen starts (a loading cover).
#include "engine/scene/engine.h"

namespace game {

class loadingEnable : public engine::Component {
 public:
  void start() override;
  void dispear();
  template <typename V>
  void fields(V&) {}
};

}  // namespace game
