/*
 * Answers each call from one ordered map, whose order is what sorts entries() by key.
 */
#include "engine/prefs/memory_pref_store.h"

namespace engine {

int MemoryPrefStore::getInt(std::string_view key, int defaultValue) {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void MemoryPrefStore::setInt(std::string_view key, int value) {
  auto it = values_.find(key);
  // The map's std::less<> lets find compare the string_view directly, so a std::string is built
  // only when the key is new.
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
}

bool MemoryPrefStore::hasKey(std::string_view key) { return values_.find(key) != values_.end(); }

void MemoryPrefStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryPrefStore::deleteAll() { values_.clear(); }

std::vector<std::pair<std::string, int>> MemoryPrefStore::entries() {
  return {values_.begin(), values_.end()};
}

}  // namespace engine
