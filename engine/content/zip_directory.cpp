#include "engine/content/zip_directory.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50, kEnd64Signature = 0x06064b50, kLocator64Signature = 0x07064b50,
                        kCentralSignature = 0x02014b50, kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22, kLocator64Size = 20, kEnd64Size = 56, kCentralSize = 46;
// The end record ends the file, after a comment of at most 65535 bytes.
constexpr std::size_t kMostEndSearch = kEndSize + 0xFFFF;
// No directory of kMostEntries names needs more than this.
constexpr std::uint64_t kMostDirectoryBytes = 64u << 20;

std::uint64_t le(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::vector<std::uint8_t> exactly(const ZipDirectory::Reader& read, std::uint64_t offset, std::size_t length,
                                  const char* what) {
  std::vector<std::uint8_t> bytes = read(offset, length);
  if (bytes.size() != length) throw ZipDirectoryError(std::string("the archive is cut short: its ") + what + " is missing");
  return bytes;
}

}  // namespace

bool looksLikeZip(std::span<const std::uint8_t> b) {
  return b.size() >= 4 && (le(b.data(), 4) == kLocalSignature || le(b.data(), 4) == kEndSignature);
}

ZipDirectory ZipDirectory::read(std::span<const std::uint8_t> archive) {
  return read(
      [archive](std::uint64_t offset, std::size_t length) {
        if (offset >= archive.size()) return std::vector<std::uint8_t>{};
        std::size_t n = std::min<std::uint64_t>(length, archive.size() - offset);
        return std::vector<std::uint8_t>(archive.begin() + static_cast<long>(offset),
                                         archive.begin() + static_cast<long>(offset + n));
      },
      archive.size());
}

ZipDirectory ZipDirectory::read(const Reader& read, std::uint64_t size) {
  if (size < kEndSize) throw ZipDirectoryError("the archive is cut short: no end of its central directory");
  std::size_t tailLength = static_cast<std::size_t>(std::min<std::uint64_t>(size, kMostEndSearch));
  std::uint64_t tailStart = size - tailLength;
  std::vector<std::uint8_t> tail = exactly(read, tailStart, tailLength, "end");
  std::size_t end = std::string::npos;
  for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    if (le(&tail[at], 4) == kEndSignature && at + kEndSize + le(&tail[at + 20], 2) <= tail.size()) {
      end = at;
      break;
    }
  }
  if (end == std::string::npos)
    throw ZipDirectoryError("no end of a zip central directory: not an archive, or cut short");
  const std::uint8_t* e = &tail[end];
  std::uint64_t endOffset = tailStart + end;
  std::uint64_t count = le(e + 10, 2), directorySize = le(e + 12, 4), directoryOffset = le(e + 16, 4);
  if (le(e + 4, 2) != 0 || le(e + 6, 2) != 0) throw ZipDirectoryError("an archive split over several disks");
  if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
    if (endOffset < kLocator64Size) throw ZipDirectoryError("a zip64 archive without its locator");
    std::vector<std::uint8_t> locator = exactly(read, endOffset - kLocator64Size, kLocator64Size, "zip64 locator");
    if (le(locator.data(), 4) != kLocator64Signature) throw ZipDirectoryError("a zip64 archive without its locator");
    std::uint64_t at = le(locator.data() + 8, 8);
    if (at > size || size - at < kEnd64Size) throw ZipDirectoryError("a zip64 end record outside the archive");
    std::vector<std::uint8_t> end64 = exactly(read, at, kEnd64Size, "zip64 end record");
    if (le(end64.data(), 4) != kEnd64Signature) throw ZipDirectoryError("a broken zip64 end record");
    count = le(end64.data() + 32, 8);
    directorySize = le(end64.data() + 40, 8);
    directoryOffset = le(end64.data() + 48, 8);
  }
  if (count > kMostEntries)
    throw ZipDirectoryError("an archive of " + std::to_string(count) + " entries, more than the " +
                            std::to_string(kMostEntries) + " the game mounts");
  if (directorySize > kMostDirectoryBytes || directorySize > endOffset || count * kCentralSize > directorySize)
    throw ZipDirectoryError("a central directory of " + std::to_string(directorySize) + " bytes for " +
                            std::to_string(count) + " entries does not fit the archive");
  // Data put before the archive (a self-extracting program) moves the directory: it ends where the
  // end record starts.
  std::uint64_t start = endOffset - directorySize;
  if (directoryOffset > start) throw ZipDirectoryError("the central directory starts past its end");
  std::vector<std::uint8_t> dir = exactly(read, start, static_cast<std::size_t>(directorySize), "central directory");

  ZipDirectory out;
  out.entries.reserve(static_cast<std::size_t>(count));
  std::size_t pos = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (dir.size() - pos < kCentralSize || le(&dir[pos], 4) != kCentralSignature)
      throw ZipDirectoryError("entry " + std::to_string(i) + " of the central directory is broken");
    const std::uint8_t* h = &dir[pos];
    std::size_t nameLength = le(h + 28, 2), extraLength = le(h + 30, 2), commentLength = le(h + 32, 2);
    if (dir.size() - pos - kCentralSize < nameLength + extraLength + commentLength)
      throw ZipDirectoryError("entry " + std::to_string(i) + " of the central directory runs past it");
    ZipEntry entry{.crc = static_cast<std::uint32_t>(le(h + 16, 4)), .compressedSize = le(h + 20, 4), .size = le(h + 24, 4)};
    std::string name(reinterpret_cast<const char*>(h + kCentralSize), nameLength);
    // The zip64 extra field holds the sizes that read 0xFFFFFFFF, in this order.
    const std::uint8_t* extra = h + kCentralSize + nameLength;
    for (std::size_t x = 0; x + 4 <= extraLength;) {
      std::size_t id = le(extra + x, 2), length = le(extra + x + 2, 2);
      if (x + 4 + length > extraLength) break;
      if (id == 0x0001) {
        std::size_t f = x + 4;
        if (entry.size == 0xFFFFFFFF && f + 8 <= x + 4 + length) entry.size = le(extra + f, 8), f += 8;
        if (entry.compressedSize == 0xFFFFFFFF && f + 8 <= x + 4 + length) entry.compressedSize = le(extra + f, 8);
      }
      x += 4 + length;
    }
    pos += kCentralSize + nameLength + extraLength + commentLength;
    if (name.empty() || name.back() == '/') continue;  // a folder
    out.entries.insert_or_assign(std::move(name), entry);
  }
  return out;
}

const ZipEntry* ZipDirectory::find(const std::string& name) const {
  auto it = entries.find(name);
  return it == entries.end() ? nullptr : &it->second;
}

}  // namespace engine
