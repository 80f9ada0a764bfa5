#include "engine/prefs/memory_pref_store.h"

namespace engine {

int MemoryPrefStore::getInt(std::string_view key, int defaultValue) {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void MemoryPrefStore::setInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else if (auto spare = spare_.find(key); spare != spare_.end()) {
    auto node = spare_.extract(spare);
    node.mapped() = value;
    values_.insert(std::move(node));
  } else {
    values_.emplace(std::string(key), value);
  }
}

void MemoryPrefStore::makeRoomFor(std::string_view key) {
  if (!values_.contains(key) && !spare_.contains(key)) spare_.emplace(std::string(key), 0);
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
