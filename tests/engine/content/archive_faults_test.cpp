// Archives that lie: sizes past what their kind may have, a size that does not match the bytes, a
// CRC that does not match, a tail cut off, more entries than the game mounts. Each is refused with
// its own reason, naming the file, before anything large is reserved.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content_files.h"
#include "engine/content/zip_directory.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct ZipFile {
  std::string name;
  std::string data;
  // What the central directory says, when it lies.
  std::optional<std::uint32_t> declaredSize{}, declaredCrc{};
};

// A zip archive of stored (uncompressed) entries.
Bytes makeZip(const std::vector<ZipFile>& files) {
  Bytes out, central;
  for (const ZipFile& f : files) {
    auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(f.data.data()), static_cast<uInt>(f.data.size())));
    std::uint32_t size = static_cast<std::uint32_t>(f.data.size());
    std::uint32_t saysSize = f.declaredSize.value_or(size), saysCrc = f.declaredCrc.value_or(crc);
    std::uint64_t offset = out.size();
    put(out, 0x04034b50, 4);
    put(out, 20, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 2);
    put(out, saysCrc, 4), put(out, saysSize, 4), put(out, saysSize, 4);
    put(out, f.name.size(), 2), put(out, 0, 2);
    out.insert(out.end(), f.name.begin(), f.name.end());
    out.insert(out.end(), f.data.begin(), f.data.end());
    put(central, 0x02014b50, 4);
    put(central, 20, 2), put(central, 20, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
    put(central, saysCrc, 4), put(central, saysSize, 4), put(central, saysSize, 4);
    put(central, f.name.size(), 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
    put(central, 0, 4), put(central, offset, 4);
    central.insert(central.end(), f.name.begin(), f.name.end());
  }
  std::uint64_t directoryAt = out.size();
  out.insert(out.end(), central.begin(), central.end());
  std::uint64_t count = files.size();
  if (count >= 0xFFFF) {  // zip64: the count moves to the zip64 end record
    std::uint64_t end64At = out.size();
    put(out, 0x06064b50, 4), put(out, 44, 8), put(out, 45, 2), put(out, 45, 2), put(out, 0, 4), put(out, 0, 4);
    put(out, count, 8), put(out, count, 8), put(out, central.size(), 8), put(out, directoryAt, 8);
    put(out, 0x07064b50, 4), put(out, 0, 4), put(out, end64At, 8), put(out, 1, 4);
    count = 0xFFFF;
  }
  put(out, 0x06054b50, 4);
  put(out, 0, 2), put(out, 0, 2), put(out, count, 2), put(out, count, 2);
  put(out, central.size(), 4), put(out, directoryAt, 4), put(out, 0, 2);
  return out;
}

struct ArchiveFaults : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("ka_archive_faults_" + std::to_string(::getpid()));
  ArchiveFaults() { fs::create_directories(dir); }
  ~ArchiveFaults() override { fs::remove_all(dir); }
  fs::path write(const std::string& name, const Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return dir / name;
  }
};

TEST_F(ArchiveFaults, EntriesThatLieAreRefusedWithTheirOwnReason) {
  fs::path archive = write("lies.zip", makeZip({
      {"scenes/good.json", "{}"},
      {"sprites/huge.png", "tiny", 0xF0000000u},             // declares 3.7 GiB
      {"scenes/short.json", "{\"a\": 1}", 40u},              // declares more than it holds
      {"scenes/damaged.json", "{\"a\": 2}", {}, 0x12345678u},  // a CRC of other bytes
  }));
  ContentFiles files({archive});
  ASSERT_EQ(files.mountError(), "");
  EXPECT_EQ(files.readText("scenes/good.json"), "{}");
  struct Case {
    const char* path;
    const char* says;
  } cases[] = {
      {"sprites/huge.png", "sprites/huge.png: 4026531840 bytes, more than the 33554432 a picture may have"},
      {"scenes/short.json", "scenes/short.json: damaged in the archive"},  // read on into the next bytes
      {"scenes/damaged.json", "scenes/damaged.json: damaged in the archive (its CRC does not match the bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      files.read(c.path);
      ADD_FAILURE() << "read";
    } catch (const ContentFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("not found"), std::string::npos) << e.what();
    }
  }
}

TEST_F(ArchiveFaults, ACutTailOrTooManyEntriesAreRefusedAtTheMountWithTheReason) {
  Bytes whole = makeZip({{"scenes/a.json", "{}"}, {"scenes/b.json", "{}"}});
  fs::path cut = write("truncated_tail.zip", Bytes(whole.begin(), whole.end() - 30));
  std::vector<ZipFile> many;
  for (int i = 0; i < 200000; ++i) many.push_back({"f/" + std::to_string(i), ""});
  fs::path crowded = write("crowded.zip", makeZip(many));
  struct Case {
    fs::path archive;
    const char* says;
  } cases[] = {
      {cut, "truncated_tail.zip: not a folder or a zip archive (no end of a zip central directory: not an archive, or cut short)"},
      {crowded, "crowded.zip: not a folder or a zip archive (an archive of 200000 entries, more than the 20000 the game mounts)"},
      {"/dev/zero", "/dev/zero: not a folder or a zip archive (not a plain file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive.string());
    ContentFiles files({c.archive});
    EXPECT_NE(files.mountError().find(c.says), std::string::npos) << files.mountError();
    EXPECT_EQ(files.mountError().find("(no error)"), std::string::npos);
  }
}

}  // namespace
}  // namespace engine::test
