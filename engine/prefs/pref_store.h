#pragma once
// The preference store: a key-value store of 32-bit integers that outlives a run.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A store that could not read or write; the game's data store catches it and logs.
struct PrefsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Used from the main thread only; implementations are not synchronised.
class PrefStore {
 public:
  virtual ~PrefStore() = default;
  virtual int getInt(std::string_view key, int defaultValue) = 0;  // may throw PrefsError
  virtual void setInt(std::string_view key, int value) = 0;         // may throw PrefsError
  virtual bool hasKey(std::string_view key) = 0;
  // Stores that write through (the file store) may throw PrefsError from these too.
  virtual void deleteKey(std::string_view key) = 0;
  virtual void deleteAll() = 0;
  virtual std::vector<std::pair<std::string, int>> entries() = 0;  // sorted by key
  // Makes room ahead for a key that may be written later, so that write need not allocate.
  // Stores nothing: the key stays absent until it is set.
  virtual void makeRoomFor(std::string_view /*key*/) {}
};

}  // namespace engine
