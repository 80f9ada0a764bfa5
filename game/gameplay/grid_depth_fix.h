#pragma once
// Makes its camera render a depth texture, for materials that read the scene's depth (the
// stage floor's pattern fading where objects meet it).
#include "engine/scene/engine.h"

namespace game {

class GridDepthFix : public engine::Component {
 public:
  void start() override;

  template <typename V>
  void fields(V&) {}
};

}  // namespace game
