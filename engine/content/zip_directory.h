#pragma once
// The central directory of a zip archive, read by the game itself before PhysicsFS mounts it:
// PhysicsFS trusts every size the archive declares, checks no CRC, and its mount slows down with
// the square of the entries. From this directory the content refuses an archive of too many
// entries before mounting it, an entry larger than its kind may be before reserving anything, and
// an entry whose bytes do not match its CRC after reading it.
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct ZipDirectoryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ZipEntry {
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0, size = 0;
};

struct ZipDirectory {
  // The most entries an archive may have: PhysicsFS mounts this many well under a second.
  static constexpr std::uint64_t kMostEntries = 20000;

  std::unordered_map<std::string, ZipEntry> entries;  // by name ("scenes/Boot.json"); no folders

  // Reads the directory through `read(offset, length)` (bytes of the archive, fewer at its end)
  // of an archive of `size` bytes. Throws ZipDirectoryError saying what is wrong: no end record
  // (not an archive, or cut short), too many entries, a directory that does not fit the file.
  using Reader = std::function<std::vector<std::uint8_t>(std::uint64_t offset, std::size_t length)>;
  static ZipDirectory read(const Reader& read, std::uint64_t size);
  static ZipDirectory read(std::span<const std::uint8_t> archive);

  const ZipEntry* find(const std::string& name) const;
};

// True when the bytes start like a zip archive (a local header or an empty archive's end record).
bool looksLikeZip(std::span<const std::uint8_t> firstBytes);

}  // namespace engine
