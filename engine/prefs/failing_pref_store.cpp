/*
 * Each override calls failIf before it forwards, so a simulated failure throws before the wrapped
 * store is reached and its values stay unchanged.
 */
#include "engine/prefs/failing_pref_store.h"

namespace engine {

// Members initialise in declaration order, so owned_ must stay declared before inner_, which takes
// its pointer.
FailingPrefStore::FailingPrefStore() : owned_(std::make_unique<MemoryPrefStore>()), inner_(owned_.get()) {}

FailingPrefStore::FailingPrefStore(PrefStore& inner) : inner_(&inner) {}

void FailingPrefStore::failIf(bool fail) const {
  if (fail || failAll_) throw PrefsError(message_);
}

int FailingPrefStore::getInt(std::string_view key, int defaultValue) {
  failIf(failGets_);
  return inner_->getInt(key, defaultValue);
}

void FailingPrefStore::setInt(std::string_view key, int value) {
  failIf(failSets_);
  inner_->setInt(key, value);
}

bool FailingPrefStore::hasKey(std::string_view key) {
  // Passing false leaves failAll_ as the only switch that can make this call throw.
  failIf(false);
  return inner_->hasKey(key);
}

void FailingPrefStore::deleteKey(std::string_view key) {
  failIf(false);
  inner_->deleteKey(key);
}

void FailingPrefStore::deleteAll() {
  failIf(false);
  inner_->deleteAll();
}

std::vector<std::pair<std::string, int>> FailingPrefStore::entries() {
  failIf(false);
  return inner_->entries();
}

}  // namespace engine
