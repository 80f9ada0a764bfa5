#pragma once
// Components that tie a screen to the ad manager without code of their own: one hides its object
// when ads are off, one asks for an interstitial whenever its screen is shown.
#include "engine/scene/engine.h"

namespace game {

// Hides its object shortly after activation when the ad type says ads are off (0).
class ADGGType : public engine::Component {
 public:
  void onEnable() override;
  void iv();
  template <typename V>
  void fields(V&) {}
};

// Counts every activation of every interstitial trigger in the run; from the ad manager's
// `startAdtime`-th on, each one asks for an interstitial (the ad manager's gates still apply).
class InertEnable : public engine::Component {
 public:
  bool isdelay = false;  // wait 0.01 s before counting out

  // Activations counted so far in this run, by all triggers together.
  static int& intime();

  void onEnable() override;
  void iv();
  template <typename V>
  void fields(V& v) {
    v("isdelay", isdelay);
  }
};

}  // namespace game
