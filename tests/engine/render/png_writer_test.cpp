// Screenshots replace a plain file only: never a device, a pipe or a read-only file, which a
// rename in a writable folder would turn into a PNG.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/image.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

Image smallImage() { return Image{.width = 2, .height = 1, .rgba = std::vector<std::uint8_t>(8, 200)}; }

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PngWriter, WritesAPlainFileAndLeavesAnythingElseAsItWas) {
  fs::path dir = fs::temp_directory_path() / ("ka-png-writer-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A new file and an old plain one are written.
  writePng(smallImage(), dir / "new.png");
  std::ofstream(dir / "old.png") << "old";
  writePng(smallImage(), dir / "old.png");
  EXPECT_EQ(contentOf(dir / "old.png").substr(1, 3), "PNG");
  EXPECT_EQ(contentOf(dir / "new.png"), contentOf(dir / "old.png"));

  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::ofstream(dir / "locked.png") << "keep";
  fs::permissions(dir / "locked.png", fs::perms::owner_read | fs::perms::group_read);
  struct Case {
    fs::path target;
    const char* says;
  } cases[] = {{dir / "fifo", "is not a regular file"},
               {"/dev/null", "is not a regular file"},
               {dir / "locked.png", "is read-only"},
               {dir, "is not a regular file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    try {
      writePng(smallImage(), c.target);
      ADD_FAILURE() << "written";
    } catch (const ImageWriteError& e) {
      EXPECT_NE(std::string(e.what()).find(c.target.string() + ": it " + c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(contentOf(dir / "locked.png"), "keep");
  // No temporary is left behind.
  int files = 0;
  for (auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 3);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
