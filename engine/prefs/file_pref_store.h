#pragma once
// Preferences kept in a JSON file ({"key": 123}), written through on every change.
//
// Every write goes to "<file>.tmp" in the same folder, is synced, renamed over the file and
// the folder synced, so a crash or power loss leaves the old file or the new one, never a
// torn one. A write that fails throws PrefsError and leaves both the file and the values in
// memory as they were. A file that cannot be read or holds anything but integers is moved
// aside to "<file>.corrupt-<N>", logged as an error, and the store starts empty.
#include <filesystem>
#include <map>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/pref_store.h"

namespace engine {

class FilePrefStore final : public PrefStore {
 public:
  // Loads the file now; a missing file is an empty store. The folder is made on first write.
  FilePrefStore(std::filesystem::path file, Log& log);

  const std::filesystem::path& file() const { return file_; }

  int getInt(std::string_view key, int defaultValue) override;
  void setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  std::vector<std::pair<std::string, int>> entries() override;

 private:
  using Values = std::map<std::string, int, std::less<>>;

  void load();
  void setAside(const std::string& reason);
  void save(const Values& values);

  std::filesystem::path file_;
  Log& log_;
  Values values_;
};

}  // namespace engine
