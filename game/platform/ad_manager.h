#pragma once
// The ad manager: the one component that talks to the host application.
#include <functional>

#include "engine/scene/engine.h"

namespace game {

class ADManager : public engine::Component {
 public:
  // The live ad manager, or none.
  static ADManager* _instance();

  void awake() override;
  // Requests a rewarded video; action1 runs when the reward is granted, falsecb when it fails.
  void showVideo(std::function<void()> action1, std::function<void()> falsecb);

  template <typename V>
  void fields(V&) {}
};

}  // namespace game
