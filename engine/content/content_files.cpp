#include "engine/content/content_files.h"

#include <physfs.h>
#include <zlib.h>

#include <cctype>
#include <fstream>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engine/content/zip_directory.h"

namespace engine {

namespace {

// PhysicsFS keeps one search path for the process, while a process may run several engines
// (tests do) over the same or different content. Each source is mounted once, at a mount point
// of its own, and counted; an engine reads only below its own sources' mount points.
struct MountTable {
  struct Entry {
    std::string mountPoint;
    std::shared_ptr<const ZipDirectory> directory;  // an archive's; none for a folder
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
  // PhysicsFS reports some failures without a code; "(no error)" would read as no reason at all.
  return code != PHYSFS_ERR_OK && text ? text : "unknown error";
}

std::string extensionOf(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  std::string ext(path.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Two spellings of one folder, such as "content" and "./content", must share a table entry, or it
// would be counted as two sources. If canonicalizing fails, the path is merely normalized as text.
std::string sourceKey(const std::filesystem::path& source) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(source, ec);
  return (ec ? source : canonical).lexically_normal().string();
}

// The archive's own central directory, read before PhysicsFS sees it.
std::shared_ptr<const ZipDirectory> readDirectory(const std::filesystem::path& archive, std::uint64_t size) {
  std::ifstream in(archive, std::ios::binary);
  if (!in) throw ZipDirectoryError("cannot open it");
  return std::make_shared<ZipDirectory>(ZipDirectory::read(
      [&in](std::uint64_t offset, std::size_t length) {
        std::vector<std::uint8_t> bytes(length);
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
        bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        return bytes;
      },
      size));
}

struct Mounted {
  std::string mountPoint;
  std::shared_ptr<const ZipDirectory> directory;
};

// Mounts a source (or counts one more user of it); returns its mount point, or throws the reason.
Mounted mountSource(const std::filesystem::path& source) {
  MountTable& t = mounts();
  std::lock_guard lock(t.mutex);
  std::string key = sourceKey(source);
  auto it = t.bySource.find(key);
  if (it != t.bySource.end()) {
    ++it->second.users;
    return {it->second.mountPoint, it->second.directory};
  }
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(source, ec);
  if (!std::filesystem::exists(st)) {
    throw ContentFileError("content " + source.string() + ": no such folder or archive");
  }
  // A device, a pipe or a socket is never opened: reading one would block or never end.
  std::shared_ptr<const ZipDirectory> directory;
  if (std::filesystem::is_regular_file(st)) {
    try {
      directory = readDirectory(source, std::filesystem::file_size(source, ec));
    } catch (const ZipDirectoryError& e) {
      throw ContentFileError("content " + source.string() + ": not a folder or a zip archive (" + e.what() + ")");
    }
  } else if (!std::filesystem::is_directory(st)) {
    throw ContentFileError("content " + source.string() + ": not a folder or a zip archive (not a plain file)");
  }
  if (!PHYSFS_isInit() && !PHYSFS_init(nullptr)) {
    throw ContentFileError("content " + source.string() + ": cannot start PhysicsFS: " + physfsError());
  }
  std::string mountPoint = "ka" + std::to_string(t.nextId++);
  if (!PHYSFS_mount(key.c_str(), mountPoint.c_str(), 1)) {
    std::string reason = physfsError();
    if (t.bySource.empty()) PHYSFS_deinit();
    throw ContentFileError("content " + source.string() + ": not a folder or a zip archive (" + reason + ")");
  }
  t.bySource[key] = {mountPoint, directory, 1};
  return {mountPoint, directory};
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
      Mounted m = mountSource(source);
      mountPoints_.push_back(m.mountPoint);
      directories_.push_back(m.directory);
      mounted.push_back(source);
    } catch (const ContentFileError& e) {
      if (!mountError_.empty()) mountError_ += "; ";
      mountError_ += e.what();
    }
  }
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

ContentFiles::Ceiling ContentFiles::ceilingFor(std::string_view contentPath) {
  std::string ext = extensionOf(contentPath);
  if (ext == "json") return {16u << 20, "a scene or data file"};
  if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "webp") return {32u << 20, "a picture"};
  if (ext == "wav" || ext == "ogg") return {64u << 20, "a sound"};
  if (ext == "ttf" || ext == "ttc" || ext == "otf") return {32u << 20, "a font"};
  return {16u << 20, "a content file"};
}

std::vector<std::uint8_t> ContentFiles::read(std::string_view contentPath) const {
  std::string name(contentPath);
  if (mountPoints_.empty()) {
    throw ContentFileError(describe(name) + ": " + (mountError_.empty() ? "no content mounted" : mountError_));
  }
  const Ceiling ceiling = ceilingFor(name);
  auto tooLarge = [&](std::uint64_t size) {
    return ContentFileError(describe(name) + ": " + std::to_string(size) + " bytes, more than the " +
                            std::to_string(ceiling.bytes) + " " + ceiling.kind + " may have");
  };
  for (std::size_t i = 0; i < mountPoints_.size(); ++i) {
    std::string full = mountPoints_[i] + "/" + name;
    PHYSFS_Stat st;
    if (!PHYSFS_stat(full.c_str(), &st)) continue;
    if (st.filetype != PHYSFS_FILETYPE_REGULAR) throw ContentFileError(describe(name) + ": not a file");
    // An archive's sizes and checksum come from its own directory: PhysicsFS trusts the sizes
    // and checks no CRC.
    const ZipEntry* entry = directories_[i] ? directories_[i]->find(name) : nullptr;
    if (directories_[i] && !entry) throw ContentFileError(describe(name) + ": not in the archive's directory");
    if (entry && entry->size > ceiling.bytes) throw tooLarge(entry->size);
    std::unique_ptr<PHYSFS_File, FileCloser> file(PHYSFS_openRead(full.c_str()));
    if (!file) throw ContentFileError(describe(name) + ": cannot open the file (" + physfsError() + ")");
    PHYSFS_sint64 length = PHYSFS_fileLength(file.get());
    if (length < 0) throw ContentFileError(describe(name) + ": cannot tell the file's length (" + physfsError() + ")");
    if (static_cast<std::uint64_t>(length) > ceiling.bytes) throw tooLarge(static_cast<std::uint64_t>(length));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    PHYSFS_sint64 got = length ? PHYSFS_readBytes(file.get(), bytes.data(), static_cast<PHYSFS_uint64>(length)) : 0;
    if (got < 0) throw ContentFileError(describe(name) + ": cannot read the file (" + physfsError() + ")");
    if (got != length)
      throw ContentFileError(describe(name) + ": " + (entry ? "the archive entry" : "the file") + " ends after " +
                             std::to_string(got) + " of its " + std::to_string(length) + " bytes");
    if (entry) {
      auto crc = static_cast<std::uint32_t>(
          crc32_z(crc32_z(0, nullptr, 0), bytes.data(), static_cast<z_size_t>(bytes.size())));
      if (crc != entry->crc)
        throw ContentFileError(describe(name) + ": damaged in the archive (its CRC does not match the bytes)");
    }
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
