#pragma once
// Preferences kept in memory only: the store of tests and of runs that must not touch disk.
#include <map>
#include <string>

#include "engine/prefs/pref_store.h"

namespace engine {

class MemoryPrefStore final : public PrefStore {
 public:
  MemoryPrefStore() = default;
  explicit MemoryPrefStore(std::map<std::string, int, std::less<>> values) : values_(std::move(values)) {}

  int getInt(std::string_view key, int defaultValue) override;
  void setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  std::vector<std::pair<std::string, int>> entries() override;
  // A node made for the key ahead; its first write takes it instead of a new one.
  void makeRoomFor(std::string_view key) override;

 private:
  std::map<std::string, int, std::less<>> values_;
  std::map<std::string, int, std::less<>> spare_;  // made ahead, not stored
};

}  // namespace engine
