#include "engine/prefs/file_pref_store.h"

#include "engine/prefs/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closing can report a late write error, so it is checked on the success path.
  int release() {
    int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

enum class ReadOutcome { Ok, Failed, NotRegular, TooBig };

// Reads the whole file, refusing anything but a regular file of at most kMaxPrefsFileBytes.
// O_NONBLOCK so that a pipe put in the file's place cannot block the open; fstat on the open
// descriptor so that what is checked is what is read.
ReadOutcome readFile(const fs::path& file, std::string& bytes, std::string& error) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    error = errnoText(errno);
    return ReadOutcome::Failed;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    error = errnoText(errno);
    return ReadOutcome::Failed;
  }
  if (S_ISDIR(st.st_mode)) {
    error = errnoText(EISDIR);
    return ReadOutcome::Failed;
  }
  if (!S_ISREG(st.st_mode)) return ReadOutcome::NotRegular;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errnoText(errno);
      return ReadOutcome::Failed;
    }
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > kMaxPrefsFileBytes) return ReadOutcome::TooBig;
  }
  return ReadOutcome::Ok;
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category());
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

fs::path folderOf(const fs::path& file) {
  fs::path dir = file.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path p = file;
  p += std::string(suffix);
  return p;
}

}  // namespace

std::string prefsPathProblem(const fs::path& file) { return plainFileProblem(file); }

FilePrefStore::FilePrefStore(fs::path file, Log& log) : file_(std::move(file)), log_(log) { load(); }

void FilePrefStore::load() {
  std::error_code ec;
  fs::file_status st = fs::status(file_, ec);
  if (st.type() == fs::file_type::not_found) return;  // first run
  if (ec) {
    keepInMemory("cannot be checked: " + ec.message());
    return;
  }
  // A device or a pipe is nobody's preference file: neither read it nor move it.
  if (isSpecialFile(st.type())) {
    keepInMemory("is not a regular file");
    return;
  }

  std::string error;
  std::string text;
  switch (readFile(file_, text, error)) {
    case ReadOutcome::Ok:
      break;
    case ReadOutcome::Failed:
      setAside("unreadable: " + error);
      return;
    case ReadOutcome::NotRegular:
      keepInMemory("is not a regular file");
      return;
    case ReadOutcome::TooBig:
      setAside("larger than " + std::to_string(kMaxPrefsFileBytes) + " bytes");
      return;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    setAside(std::string("not valid JSON: ") + e.what());
    return;
  }
  if (!doc.is_object()) {
    setAside("not a JSON object");
    return;
  }

  Values values;
  for (const auto& [key, value] : doc.items()) {
    bool fits = false;
    if (value.is_number_unsigned()) {
      fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    } else if (value.is_number_integer()) {
      auto v = value.get<std::int64_t>();
      fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }
    if (!fits) {
      // Quoted and escaped, so a key holding a line break still makes one log line.
      const std::string quoted =
          nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      setAside("the value of " + quoted + " is not a 32-bit integer");
      return;
    }
    values[key] = static_cast<int>(value.get<std::int64_t>());
  }
  values_ = std::move(values);
}

void FilePrefStore::setAside(const std::string& reason) {
  values_.clear();
  // Pick the first free number so that an earlier bad file is never overwritten. Only "not
  // found" means free; any other answer (a folder that cannot be entered, a name too long)
  // would be the same for every number.
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = withSuffix(file_, ".corrupt-" + std::to_string(n));
    std::error_code ec;
    fs::file_status st = fs::symlink_status(aside, ec);
    if (st.type() == fs::file_type::not_found) break;
    if (ec) {
      keepInMemory(reason + "; cannot look for a free name like " + aside.string() + ": " + ec.message());
      return;
    }
  }
  std::error_code ec;
  fs::rename(file_, aside, ec);
  if (ec) {
    log_.errorf("Preferences file {} could not be used ({}) nor moved to {} ({}); starting with empty preferences",
                file_.string(), reason, aside.string(), ec.message());
  } else {
    log_.errorf("Preferences file {} could not be used ({}); moved it to {} and started with empty preferences",
                file_.string(), reason, aside.string());
  }
}

void FilePrefStore::keepInMemory(const std::string& reason) {
  values_.clear();
  inMemoryOnly_ = true;
  log_.errorf("Preferences file {} {}; playing on with preferences in memory, the progress of this run is not saved",
              file_.string(), reason);
}

void FilePrefStore::save(const Values& values) {
  if (inMemoryOnly_) return;  // said once, when the file was found unusable
  std::string text;
  try {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) doc[key] = value;
    text = doc.dump(2) + "\n";
  } catch (const nlohmann::json::exception& e) {
    throw PrefsError("Could not save preferences to " + file_.string() + ": " + e.what());
  }

  const fs::path dir = folderOf(file_);
  const fs::path tmp = withSuffix(file_, ".tmp");
  auto fail = [&](const std::string& what) {
    throw PrefsError("Could not save preferences to " + file_.string() + ": " + what);
  };

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) fail("cannot create folder " + dir.string() + ": " + ec.message());

  {
    // O_NOFOLLOW: never write through a link someone left at the temporary name.
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (fd.get() < 0) fail("cannot create temporary file " + tmp.string() + ": " + errnoText(errno));
    std::string writeError;
    try {
      writeAll(fd.get(), text);
      if (::fsync(fd.get()) != 0) writeError = "cannot sync " + tmp.string() + ": " + errnoText(errno);
    } catch (const std::system_error& e) {
      writeError = "cannot write " + tmp.string() + ": " + e.code().message();
    }
    if (writeError.empty() && fd.release() != 0) writeError = "cannot close " + tmp.string() + ": " + errnoText(errno);
    if (!writeError.empty()) {
      ::unlink(tmp.c_str());
      fail(writeError);
    }
  }

  if (::rename(tmp.c_str(), file_.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    fail("cannot rename " + tmp.string() + " to " + file_.string() + ": " + errnoText(err));
  }

  // The new file is in place from here on, so a failing folder sync is logged, not thrown:
  // the values are saved, only their survival of a power loss is in doubt.
  // Some file systems cannot sync a folder at all (EINVAL); nothing more can be done there.
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int syncError = 0;
  if (dirFd.get() < 0) {
    syncError = errno;
  } else if (::fsync(dirFd.get()) != 0 && errno != EINVAL) {
    syncError = errno;
  }
  if (syncError != 0) {
    log_.errorf("Preferences saved to {} but its folder {} could not be synced: {}", file_.string(), dir.string(),
                errnoText(syncError));
  }
}

int FilePrefStore::getInt(std::string_view key, int defaultValue) {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void FilePrefStore::setInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;  // already on disk
    const int old = it->second;
    it->second = value;
    try {
      save(values_);
    } catch (...) {
      it->second = old;
      throw;
    }
    return;
  }
  it = values_.emplace(std::string(key), value).first;
  try {
    save(values_);
  } catch (...) {
    values_.erase(it);
    throw;
  }
}

bool FilePrefStore::hasKey(std::string_view key) { return values_.find(key) != values_.end(); }

void FilePrefStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  auto node = values_.extract(it);
  try {
    save(values_);
  } catch (...) {
    values_.insert(std::move(node));
    throw;
  }
}

void FilePrefStore::deleteAll() {
  if (values_.empty()) return;
  save(Values{});
  values_.clear();
}

std::vector<std::pair<std::string, int>> FilePrefStore::entries() { return {values_.begin(), values_.end()}; }

}  // namespace engine
