/*
 * Reacts to objects being activated: one component switches its object off when ggtype is 0, the
 * other counts activations and may request an interstitial.
 */
#include "game/platform/ad_triggers.h"

#include <string>

#include "game/platform/ad_manager.h"

namespace game {

namespace {

struct TriggerStatics {
  int intime = 0;
};

}  // namespace

void ADGGType::onEnable() { invoke("iv", 0.01); }

void ADGGType::iv() {
  if (ADManager::live().ggtype == 0) object().setActive(false);
}

int& InertEnable::intime() { return engine::Engine::current().statics<TriggerStatics>().intime; }

void InertEnable::onEnable() {
  // Counted before any delay, so iv may already see activations that other triggers added
  // meanwhile.
  ++intime();
  if (isdelay) {
    invoke("iv", 0.01);
  } else {
    iv();
  }
}

void InertEnable::iv() {
  ADManager& ads = ADManager::live();
  engine().log().info(object().name() + "==onenable" + std::to_string(intime()));
  // With startAdtime 3, the first two activations only count and the third is the first to ask.
  if (intime() >= ads.startAdtime) ads.showInsert();
}

}  // namespace game
