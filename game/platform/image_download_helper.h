#pragma once
// A scene component kept for image downloads; it has no behaviour of its own yet.
#include "engine/scene/engine.h"

namespace game {

class ImageDownloadHelper : public engine::Component {
 public:
  template <typename V>
  void fields(V&) {}
};

}  // namespace game
