#pragma once
// Buttons that open one of the host's pages: more games, and the privacy page.
#include "engine/scene/engine.h"

namespace game {

// The more-games button: only in domestic mode, when the build has more games to offer and is
// not itself the game-collection application.
class MoreScript : public engine::Component {
 public:
  void start() override;
  void clickMore();
  template <typename V>
  void fields(V&) {}
};

// The privacy-page button.
class YszcScripte : public engine::Component {
 public:
  void clickMore();
  template <typename V>
  void fields(V&) {}
};

}  // namespace game
