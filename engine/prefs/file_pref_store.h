#pragma once
// Preferences kept in a JSON file ({"key": 123}), written through on every change.
//
// Every write goes to "<file>.tmp" in the same folder, is synced, renamed over the file and
// the folder synced, so a crash or power loss leaves the old file or the new one, never a
// torn one. A write that fails throws PrefsError and leaves both the file and the values in
// memory as they were. A file that cannot be read or holds anything but integers is moved
// aside to "<file>.corrupt-<N>", logged as an error, and the store starts empty.
//
// Only a regular file is read, and only up to kMaxPrefsFileBytes. A path that cannot even be
// checked (a folder the user cannot enter, a name too long) or that names a device, a pipe or
// a socket is left alone: one error line, and the store keeps its values in memory only for
// this run.
#include <filesystem>
#include <map>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/pref_store.h"

namespace engine {

// Far above any real preference file; a bigger one is treated as corrupt.
inline constexpr std::size_t kMaxPrefsFileBytes = 1 << 20;

// Why `file` cannot be a preference file ("" when it is a regular file or does not exist yet),
// for refusing a bad path on the command line before anything opens it.
std::string prefsPathProblem(const std::filesystem::path& file);

class FilePrefStore final : public PrefStore {
 public:
  // Loads the file now; a missing file is an empty store. The folder is made on first write.
  FilePrefStore(std::filesystem::path file, Log& log);

  const std::filesystem::path& file() const { return file_; }
  // True once the file was found unusable in a way that forbids touching it: nothing is saved.
  bool inMemoryOnly() const { return inMemoryOnly_; }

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
  void keepInMemory(const std::string& reason);
  void save(const Values& values);

  std::filesystem::path file_;
  Log& log_;
  Values values_;
  bool inMemoryOnly_ = false;
};

}  // namespace engine
