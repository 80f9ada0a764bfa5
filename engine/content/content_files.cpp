/*
 * Presents folders and zip archives as one tree of files to read, by mounting them in PhysicsFS
 * and searching the mounts in order. The constructor mounts its sources through a process-wide,
 * counted table, and the destructor gives the same mounts back; PhysicsFS starts with the first
 * mount and stops after the last. exists(), read() and describe() try mount point + "/" + content
 * path and take the first hit. sources_ and mountPoints_ run in parallel by index, and unmounting,
 * absolute paths and error names depend on that.
 */
#include "engine/content/content_files.h"

#include <physfs.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace engine {

namespace {

// PhysicsFS keeps one search path for the process, while a process may run several engines
// (tests do) over the same or different content. Each source is mounted once, at a mount point
// of its own, and counted; an engine reads only below its own sources' mount points.
struct MountTable {
  struct Entry {
    std::string mountPoint;
    int users = 0;
  };
  // Guards the table and also the starting and stopping of PhysicsFS, so two engines built or
  // destroyed on different threads cannot interleave them.
  std::mutex mutex;
  std::map<std::string, Entry> bySource;
  int nextId = 1;
};

MountTable& mounts() {
  static MountTable table;
  return table;
}

std::string physfsError() {
  PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
  const char* text = PHYSFS_getErrorByCode(code);
  return text ? text : "unknown error";
}

// Two spellings of one folder, such as "content" and "./content", must share a table entry, or it
// would be counted as two sources. If canonicalizing fails, the path is merely normalized as text.
std::string sourceKey(const std::filesystem::path& source) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(source, ec);
  return (ec ? source : canonical).lexically_normal().string();
}

// Mounts a source (or counts one more user of it); returns its mount point, or throws the reason.
std::string mountSource(const std::filesystem::path& source) {
  MountTable& t = mounts();
  std::lock_guard lock(t.mutex);
  std::string key = sourceKey(source);
  auto it = t.bySource.find(key);
  if (it != t.bySource.end()) {
    ++it->second.users;
    return it->second.mountPoint;
  }
  std::error_code ec;
  if (!std::filesystem::exists(source, ec)) {
    throw ContentFileError("content " + source.string() + ": no such folder or archive");
  }
  if (!PHYSFS_isInit() && !PHYSFS_init(nullptr)) {
    throw ContentFileError("content " + source.string() + ": cannot start PhysicsFS: " + physfsError());
  }
  // Numbers are not reused: after ka1 is unmounted the next source gets ka2, so an old mount point
  // cannot come to mean other content.
  std::string mountPoint = "ka" + std::to_string(t.nextId++);
  if (!PHYSFS_mount(key.c_str(), mountPoint.c_str(), 1)) {
    // The reason is fetched first because stopping PhysicsFS would lose it; the library is stopped
    // again if no other source holds it open.
    std::string reason = physfsError();
    if (t.bySource.empty()) PHYSFS_deinit();
    throw ContentFileError("content " + source.string() + ": not a folder or a zip archive (" + reason + ")");
  }
  t.bySource[key] = {mountPoint, 1};
  return mountPoint;
}

void unmountSource(const std::filesystem::path& source) {
  MountTable& t = mounts();
  std::lock_guard lock(t.mutex);
  auto it = t.bySource.find(sourceKey(source));
  // A source with 2 users drops to 1 and stays mounted; the next call brings it to 0 and unmounts
  // it.
  if (it == t.bySource.end() || --it->second.users > 0) return;
  PHYSFS_unmount(it->first.c_str());
  t.bySource.erase(it);
  if (t.bySource.empty()) PHYSFS_deinit();
}

struct FileCloser {
  void operator()(PHYSFS_File* f) const { PHYSFS_close(f); }
};

}  // namespace

ContentFiles::ContentFiles(std::vector<std::filesystem::path> sources) : sources_(std::move(sources)) {
  std::vector<std::filesystem::path> mounted;
  for (const auto& source : sources_) {
    try {
      mountPoints_.push_back(mountSource(source));
      mounted.push_back(source);
    } catch (const ContentFileError& e) {
      if (!mountError_.empty()) mountError_ += "; ";
      mountError_ += e.what();
    }
  }
  // With sources A, B and C where B is missing, this block leaves sources_ as A, C, B beside two
  // mount points, so a mount point's index finds its source.
  sources_.swap(mounted);
  // Keep the sources that failed for messages, after the mounted ones.
  for (const auto& s : mounted) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
  }
}

ContentFiles::~ContentFiles() {
  for (std::size_t i = 0; i < mountPoints_.size(); ++i) unmountSource(sources_[i]);
}

std::string ContentFiles::contentPath(const std::filesystem::path& path) const {
  std::filesystem::path rel = path;
  if (path.is_absolute()) {
    std::filesystem::path normal = path.lexically_normal();
    bool found = false;
    for (std::size_t i = 0; i < mountPoints_.size() && !found; ++i) {
      // A caller may spell the base with links resolved or not, so both forms are tried. Below
      // /data/content, /data/content/scenes/Boot.json becomes scenes/Boot.json; a result starting
      // with ".." lies outside.
      for (const std::filesystem::path& base :
           {std::filesystem::path(sourceKey(sources_[i])), std::filesystem::absolute(sources_[i]).lexically_normal()}) {
        std::filesystem::path r = normal.lexically_relative(base);
        if (!r.empty() && *r.begin() != "..") {
          rel = r;
          found = true;
          break;
        }
      }
    }
    if (!found) throw ContentFileError("content path must be relative: " + path.string());
  }
  std::string out;
  for (const auto& part : rel) {
    std::string p = part.string();
    // A relative path is refused for a ".." even if it would stay inside, as in a/../b; an
    // absolute one was normalized above.
    if (p == "..") throw ContentFileError("content path leaves the content folder: " + path.string());
    if (p.empty() || p == ".") continue;
    if (!out.empty()) out += '/';
    out += p;
  }
  if (out.empty()) throw ContentFileError("content path is empty: '" + path.string() + "'");
  return out;
}

bool ContentFiles::exists(std::string_view contentPath) const {
  for (const std::string& mp : mountPoints_) {
    std::string full = mp + "/" + std::string(contentPath);
    PHYSFS_Stat st;
    if (PHYSFS_stat(full.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_REGULAR) return true;
  }
  return false;
}

std::vector<std::uint8_t> ContentFiles::read(std::string_view contentPath) const {
  std::string name(contentPath);
  if (mountPoints_.empty()) {
    throw ContentFileError(describe(name) + ": " + (mountError_.empty() ? "no content mounted" : mountError_));
  }
  for (const std::string& mp : mountPoints_) {
    std::string full = mp + "/" + name;
    PHYSFS_Stat st;
    if (!PHYSFS_stat(full.c_str(), &st)) continue;
    if (st.filetype != PHYSFS_FILETYPE_REGULAR) throw ContentFileError(describe(name) + ": not a file");
    std::unique_ptr<PHYSFS_File, FileCloser> file(PHYSFS_openRead(full.c_str()));
    if (!file) throw ContentFileError(describe(name) + ": cannot open the file (" + physfsError() + ")");
    PHYSFS_sint64 length = PHYSFS_fileLength(file.get());
    if (length < 0) throw ContentFileError(describe(name) + ": cannot tell the file's length (" + physfsError() + ")");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    // An empty file is a valid result: nothing is read and got matches the length of 0.
    PHYSFS_sint64 got = length ? PHYSFS_readBytes(file.get(), bytes.data(), static_cast<PHYSFS_uint64>(length)) : 0;
    if (got != length) throw ContentFileError(describe(name) + ": cannot read the file (" + physfsError() + ")");
    return bytes;
  }
  throw ContentFileError(describe(name) + ": no such file");
}

std::string ContentFiles::readText(std::string_view contentPath) const {
  std::vector<std::uint8_t> bytes = read(contentPath);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> ContentFiles::list(std::string_view folder) const {
  // The set sorts the names and merges those found in several sources, so a file hidden by an
  // earlier source is listed once.
  std::set<std::string> names;
  for (const std::string& mp : mountPoints_) {
    std::string dir = mp + "/" + std::string(folder);
    char** entries = PHYSFS_enumerateFiles(dir.c_str());
    if (!entries) continue;
    for (char** e = entries; *e; ++e) {
      std::string full = dir + "/" + *e;
      PHYSFS_Stat st;
      if (PHYSFS_stat(full.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_REGULAR) names.insert(*e);
    }
    PHYSFS_freeList(entries);
  }
  return {names.begin(), names.end()};
}

std::string ContentFiles::describe(std::string_view contentPath) const {
  std::string name(contentPath);
  for (std::size_t i = 0; i < mountPoints_.size(); ++i) {
    PHYSFS_Stat st;
    if (PHYSFS_stat((mountPoints_[i] + "/" + name).c_str(), &st)) return (sources_[i] / name).string();
  }
  // A file found nowhere is named below the first source, which is a mounted one if there is any.
  return sources_.empty() ? name : (sources_.front() / name).string();
}

}  // namespace engine
