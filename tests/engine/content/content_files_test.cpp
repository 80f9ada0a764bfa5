// The content's file system: the folder and its archive read alike, mounted alone or together,
// and every bad source or path is a clear error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/content_files.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// A scratch folder removed at the end of the scope. The process id and test name keep parallel
// runs apart, but two in one test would share a path, and the first to go would delete the other's
// files.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("ka_content_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
  void write(const std::string& name, const std::string& text) const {
    // An ofstream does not create folders, so a name such as extra/note.txt needs its parent made
    // first.
    fs::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << text;
  }
};

TEST(ContentFiles, FolderAndArchiveGiveTheSameBytesForEveryFile) {
  ContentFiles folder({KA_CONTENT_DIR});
  ContentFiles archive({KA_CONTENT_ARCHIVE});
  ASSERT_EQ(folder.mountError(), "");
  ASSERT_EQ(archive.mountError(), "");
  // Counted so that an empty or wrong folder cannot pass by comparing nothing.
  int files = 0;
  for (auto& entry : fs::recursive_directory_iterator(KA_CONTENT_DIR)) {
    if (!entry.is_regular_file()) continue;
    // Content names are relative to the mount and use forward slashes, which generic_string gives
    // on any platform.
    std::string name = fs::relative(entry.path(), KA_CONTENT_DIR).generic_string();
    SCOPED_TRACE(name);
    ASSERT_TRUE(archive.exists(name));
    std::vector<std::uint8_t> a = folder.read(name), b = archive.read(name);
    // Compared with the size on disk as well, since two equally truncated reads would still match
    // each other.
    EXPECT_EQ(a.size(), static_cast<std::size_t>(entry.file_size()));
    EXPECT_TRUE(a == b);
    ++files;
  }
  EXPECT_GT(files, 20);
  EXPECT_EQ(folder.list("sprites"), archive.list("sprites"));
  EXPECT_FALSE(folder.list("sprites").empty());
}

TEST(ContentFiles, AFolderMountedBeforeTheArchiveHidesItsFilesAndAddsNewOnes) {
  TempDir overlay;
  overlay.write("sprites/aim.png", "not really a picture");
  overlay.write("extra/note.txt", "hello");
  // Order decides: the earlier mount wins where both have a name, and a name it lacks is looked up
  // in the next.
  ContentFiles both({overlay.path, KA_CONTENT_ARCHIVE});
  EXPECT_EQ(both.readText("sprites/aim.png"), "not really a picture");
  EXPECT_EQ(both.readText("extra/note.txt"), "hello");
  // The overlay has no such file, so these bytes come from the archive.
  EXPECT_EQ(both.read("audio/btn.wav"), ContentFiles({KA_CONTENT_DIR}).read("audio/btn.wav"));
  // Paths built against the folder name the same files.
  EXPECT_EQ(both.contentPath(overlay.path / "extra/note.txt"), "extra/note.txt");
}

TEST(ContentFiles, TwoUsersOfOneSourceEachKeepReadingUntilTheirOwnEnd) {
  auto first = std::make_unique<ContentFiles>(std::vector<fs::path>{KA_CONTENT_DIR});
  ContentFiles second({KA_CONTENT_DIR});
  // Ending one user must not unmount the folder that the other still reads from.
  first.reset();
  EXPECT_TRUE(second.exists("scenes/Boot.json"));
  EXPECT_FALSE(second.readText("scenes/Boot.json").empty());
}

TEST(ContentFiles, BadSourcesAndPathsAreErrorsNamingTheFileAndTheReason) {
  TempDir dir;
  dir.write("fake.zip", "this is not a zip archive at all");
  // A bad source does not throw on construction. The reason is kept in mountError, and a later
  // read throws it, as the first two cases below show.
  ContentFiles notAnArchive({dir.path / "fake.zip"});
  EXPECT_NE(notAnArchive.mountError().find("fake.zip: not a folder or a zip archive"), std::string::npos)
      << notAnArchive.mountError();
  ContentFiles missing({dir.path / "nowhere"});
  EXPECT_NE(missing.mountError().find("nowhere: no such folder or archive"), std::string::npos);

  ContentFiles content({KA_CONTENT_DIR});
  struct Case {
    const ContentFiles* files;
    std::string path;
    std::string expected;
  } cases[] = {
      {&notAnArchive, "scenes/Boot.json", "not a folder or a zip archive"},
      {&missing, "scenes/Boot.json", "no such folder or archive"},
      {&content, "scenes/NoSuchScene.json", "scenes/NoSuchScene.json: no such file"},
      {&content, "scenes", "scenes: not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      c.files->read(c.path);
      // Reached only when read returned instead of throwing.
      ADD_FAILURE() << "read";
    } catch (const ContentFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // Paths that leave the content, plus the empty path. In the second, the first .. returns to the
  // root and the next one climbs out of it.
  for (const char* leaving : {"../CMakeLists.txt", "sprites/../../x", "/etc/passwd", ""}) {
    SCOPED_TRACE(leaving);
    EXPECT_THROW(content.contentPath(leaving), ContentFileError);
  }
  // An absolute path is accepted when it lies inside a mounted folder, and comes back relative to
  // it.
  EXPECT_EQ(content.contentPath(fs::path(KA_CONTENT_DIR) / "scenes/Boot.json"), "scenes/Boot.json");
}

}  // namespace
}  // namespace engine::test
