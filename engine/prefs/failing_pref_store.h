#pragma once
// A store that fails on demand, so tests can reach the game's failure paths.
// Without failures switched on it passes every call to the store it wraps.
#include <memory>
#include <string>

#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/pref_store.h"

namespace engine {

class FailingPrefStore final : public PrefStore {
 public:
  static constexpr std::string_view kDefaultMessage = "simulated preference failure";

  // Wraps a fresh in-memory store of its own.
  FailingPrefStore();
  // Wraps another store, which must outlive this one.
  explicit FailingPrefStore(PrefStore& inner);

  void failGets(bool fail) { failGets_ = fail; }  // getInt throws
  void failSets(bool fail) { failSets_ = fail; }  // setInt throws, the value stays as it was
  void failAll(bool fail) { failAll_ = fail; }    // every call throws
  void setFailureMessage(std::string message) { message_ = std::move(message); }
  const std::string& failureMessage() const { return message_; }

  int getInt(std::string_view key, int defaultValue) override;
  void setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  std::vector<std::pair<std::string, int>> entries() override;
  void makeRoomFor(std::string_view key) override { inner_->makeRoomFor(key); }

 private:
  void failIf(bool fail) const;

  std::unique_ptr<MemoryPrefStore> owned_;
  PrefStore* inner_;
  bool failGets_ = false;
  bool failSets_ = false;
  bool failAll_ = false;
  std::string message_{kDefaultMessage};
};

}  // namespace engine
