#pragma once
// The files of the content, read through one virtual file system (PhysicsFS), so that a content
// folder, a zip archive of it, or both mounted together read alike. Thread-safe: the store's
// workers read through it while the main thread does.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ZipDirectory;

struct ContentFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ContentFiles {
 public:
  // Sources are searched in order: a file in the first one hides the same file in the next. A
  // source that cannot be mounted (missing, not a folder, not an archive) is kept as an error:
  // every read then fails with it, and mountError() says why.
  explicit ContentFiles(std::vector<std::filesystem::path> sources);
  ~ContentFiles();
  ContentFiles(const ContentFiles&) = delete;
  ContentFiles& operator=(const ContentFiles&) = delete;

  const std::vector<std::filesystem::path>& sources() const { return sources_; }
  // Empty when every source mounted.
  const std::string& mountError() const { return mountError_; }

  // A content path ("scenes/Boot.json") from a relative path or from a path below one of the
  // sources (the form callers build as root() / "prefabs/x.json"). Refuses what would leave the
  // content: "..", absolute paths elsewhere, empty names.
  std::string contentPath(const std::filesystem::path& path) const;

  bool exists(std::string_view contentPath) const;
  // The whole file; throws ContentFileError naming the file and the reason: past the ceiling of
  // its kind (told before anything is reserved), an archive entry cut short or whose CRC does
  // not match.
  std::vector<std::uint8_t> read(std::string_view contentPath) const;
  // The most bytes a content file may have, by the kind its extension names (a scene or data
  // file, a picture, a sound, a font).
  struct Ceiling {
    std::uint64_t bytes;
    const char* kind;
  };
  static Ceiling ceilingFor(std::string_view contentPath);
  std::string readText(std::string_view contentPath) const;
  // The names of the plain files directly in a folder, sorted; empty when there is none.
  std::vector<std::string> list(std::string_view folder) const;
  // How a file is named in messages: "content/scenes/Boot.json", "content.zip/scenes/Boot.json".
  std::string describe(std::string_view contentPath) const;

 private:
  std::vector<std::filesystem::path> sources_;
  std::vector<std::string> mountPoints_;  // one per mounted source, in search order
  std::vector<std::shared_ptr<const ZipDirectory>> directories_;  // an archive's, per mount point
  std::string mountError_;
};

}  // namespace engine
