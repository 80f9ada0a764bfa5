/*
 * Checks a preference store that writes each change to a JSON file at once, often by opening a
 * second store on the same path and comparing entries. A file it cannot accept is moved to a free
 * ".corrupt-N" name and the store starts empty; a path it can neither read nor move leaves it
 * working in memory. A failed write throws PrefsError and must leave file and memory as they were.
 * The tests share a temporary folder and a captured log, as the number of log lines is part of
 * what is checked.
 */
#include "engine/prefs/file_pref_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <climits>

#include "tests/support/finish_within.h"

#include "engine/log/log.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::FilePrefStore;
using engine::LogLevel;
using engine::PrefsError;
using Entries = std::vector<std::pair<std::string, int>>;

class FilePrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { log.addSink(&capture); }

  // Goes through a new store, so the answer comes from the disk and not from the memory of the
  // store under test.
  Entries reloaded() { return FilePrefStore(file, log).entries(); }

  std::vector<std::string> folderListing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The order of these members matters: file is built from dir, and capture is declared before log
  // so that it outlives the log that writes to it.
  prefs_test::TempDir dir;
  fs::path file = dir / "prefs.json";
  engine::CaptureSink capture;
  engine::Log log;
};

TEST_F(FilePrefStoreTest, EveryChangeIsOnDiskAtOnce) {
  FilePrefStore store(file, log);
  EXPECT_FALSE(fs::exists(file)) << "loading alone must not create the file";

  store.setInt("coins", 120);
  store.setInt("min", INT_MIN);
  store.setInt("max", INT_MAX);
  store.setInt("名字", -3);
  // Entries come back sorted by key, not in the order they were set: "max" stands before "min",
  // and the non-ASCII key comes last because its UTF-8 bytes are above the ASCII ones.
  EXPECT_EQ(reloaded(), (Entries{{"coins", 120}, {"max", INT_MAX}, {"min", INT_MIN}, {"名字", -3}}));

  store.setInt("coins", 121);
  store.deleteKey("min");
  EXPECT_EQ(reloaded(), (Entries{{"coins", 121}, {"max", INT_MAX}, {"名字", -3}}));

  store.deleteAll();
  EXPECT_EQ(reloaded(), Entries{});
  EXPECT_TRUE(capture.lines.empty());
}

TEST_F(FilePrefStoreTest, WritesLeaveOnlyTheFileItself) {
  FilePrefStore store(file, log);
  for (int i = 0; i < 5; ++i) store.setInt("key" + std::to_string(i), i);
  store.deleteKey("key0");
  // Writing goes through a temporary file beside the real one, and a leftover would show up in
  // this listing.
  EXPECT_EQ(folderListing(), std::vector<std::string>{"prefs.json"});
}

TEST_F(FilePrefStoreTest, CreatesMissingFoldersOnFirstWrite) {
  fs::path nested = dir / "a" / "b" / "prefs.json";
  FilePrefStore store(nested, log);
  store.setInt("x", 1);
  EXPECT_EQ(FilePrefStore(nested, log).getInt("x", 0), 1);
}

TEST_F(FilePrefStoreTest, ReadsAHandWrittenFileWithComments) {
  prefs_test::writeBytes(file,
                         "// written by hand\n"
                         "{\n"
                         "  \"level\": 12, /* the current level */\n"
                         "  \"sound\": 0\n"
                         "}\n");
  FilePrefStore store(file, log);
  EXPECT_EQ(store.entries(), (Entries{{"level", 12}, {"sound", 0}}));
  // The comments are accepted without a log line, although standard JSON has none.
  EXPECT_TRUE(capture.lines.empty());
}

// A folder at the temporary file's name makes creating it fail even for root.
TEST_F(FilePrefStoreTest, FailedWriteThrowsAndKeepsTheOldFileAndValues) {
  FilePrefStore store(file, log);
  store.setInt("coins", 5);
  store.setInt("level", 2);
  const std::string before = prefs_test::readBytes(file);
  fs::create_directory(dir / "prefs.json.tmp");

  try {
    store.setInt("coins", 6);
    FAIL() << "expected PrefsError";
  } catch (const PrefsError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  // Adding, deleting and clearing need the same write, so they must fail too, and none of them may
  // leave its change in memory.
  EXPECT_THROW(store.setInt("new", 1), PrefsError);
  EXPECT_THROW(store.deleteKey("level"), PrefsError);
  EXPECT_THROW(store.deleteAll(), PrefsError);

  EXPECT_EQ(prefs_test::readBytes(file), before);
  EXPECT_EQ(store.entries(), (Entries{{"coins", 5}, {"level", 2}})) << "memory must match the file";

  fs::remove(dir / "prefs.json.tmp");
  // The same store must work again once the obstacle is gone, and "level" must have survived the
  // failed deletes.
  store.setInt("coins", 6);
  EXPECT_EQ(reloaded(), (Entries{{"coins", 6}, {"level", 2}}));
}

TEST_F(FilePrefStoreTest, ReadOnlyFolderFailsTheWriteAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  FilePrefStore store(file, log);
  store.setInt("coins", 5);
  const std::string before = prefs_test::readBytes(file);
  // Without write permission no new file can be created in the folder, while the old one stays
  // readable.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);

  EXPECT_THROW(store.setInt("coins", 6), PrefsError);
  EXPECT_EQ(prefs_test::readBytes(file), before);
  EXPECT_EQ(store.getInt("coins", 0), 5);
}

struct BadFile {
  std::string name;
  std::string bytes;
  friend void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }
};

class CorruptPrefsFile : public FilePrefStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(CorruptPrefsFile, IsKeptAsideLoggedAndTheStoreStartsEmpty) {
  prefs_test::writeBytes(file, GetParam().bytes);
  const fs::path aside = dir / "prefs.json.corrupt-1";

  FilePrefStore store(file, log);

  EXPECT_TRUE(store.entries().empty());
  // ASSERT and not EXPECT, because the lines below read lines[0].
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0].level, LogLevel::Error);
  // A problem must stay on one log line even when the file's own text holds a line break, as a key
  // in one of the cases does.
  EXPECT_EQ(capture.lines[0].text.find('\n'), std::string::npos) << capture.lines[0].text;
  EXPECT_NE(capture.lines[0].text.find(file.string()), std::string::npos) << capture.lines[0].text;
  EXPECT_NE(capture.lines[0].text.find(aside.string()), std::string::npos) << capture.lines[0].text;
  // The bad file is moved, not copied, so its old name is free until the next write.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(prefs_test::readBytes(aside), GetParam().bytes);

  store.setInt("fresh", 1);
  EXPECT_EQ(reloaded(), (Entries{{"fresh", 1}}));
  // Checked again after a write, which must create a new file and leave the one set aside alone.
  EXPECT_EQ(prefs_test::readBytes(aside), GetParam().bytes);
}

// "AboveInt" and "BelowInt" lie one past either end of int. The valid "ok" entry in the first
// shows that one bad value rejects the whole file. "Binary" passes its length, since the string
// would otherwise end at the leading zero byte.
INSTANTIATE_TEST_SUITE_P(
    BadContents, CorruptPrefsFile,
    ::testing::Values(BadFile{"Empty", ""}, BadFile{"NotJson", "coins=5"}, BadFile{"Truncated", "{\"coins\": 5"},
                      BadFile{"Array", "[1, 2]"}, BadFile{"Number", "42"}, BadFile{"Fraction", "{\"a\": 1.5}"},
                      BadFile{"String", "{\"a\": \"5\"}"}, BadFile{"Bool", "{\"a\": true}"},
                      BadFile{"Null", "{\"a\": null}"}, BadFile{"Nested", "{\"a\": {\"b\": 1}}"},
                      BadFile{"AboveInt", "{\"ok\": 1, \"a\": 2147483648}"},
                      BadFile{"BelowInt", "{\"a\": -2147483649}"},
                      BadFile{"KeyWithLineBreak", "{\"two\\nlines\": 0.5}"}, BadFile{"Binary", std::string("\0\xff\x01", 3)}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST_F(FilePrefStoreTest, ExtremeIntegersInTheFileAreAccepted) {
  // The last values that still fit, one inside the two out-of-range cases above.
  prefs_test::writeBytes(file, "{\"max\": 2147483647, \"min\": -2147483648}");
  EXPECT_EQ(FilePrefStore(file, log).entries(), (Entries{{"max", INT_MAX}, {"min", INT_MIN}}));
  EXPECT_TRUE(capture.lines.empty());
}

TEST_F(FilePrefStoreTest, SettingAsideNeverOverwritesEarlierBadFiles) {
  prefs_test::writeBytes(dir / "prefs.json.corrupt-1", "first");
  prefs_test::writeBytes(dir / "prefs.json.corrupt-2", "second");
  prefs_test::writeBytes(file, "third");

  FilePrefStore store(file, log);

  EXPECT_EQ(prefs_test::readBytes(dir / "prefs.json.corrupt-1"), "first");
  EXPECT_EQ(prefs_test::readBytes(dir / "prefs.json.corrupt-2"), "second");
  // Names 1 and 2 are taken, so the search goes on to 3, and the log line must give that name.
  EXPECT_EQ(prefs_test::readBytes(dir / "prefs.json.corrupt-3"), "third");
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_NE(capture.lines[0].text.find((dir / "prefs.json.corrupt-3").string()), std::string::npos);
}

// Something that is not a readable file (here a folder) is set aside like a bad file.
TEST_F(FilePrefStoreTest, UnreadablePathIsSetAside) {
  fs::create_directory(file);
  FilePrefStore store(file, log);
  EXPECT_TRUE(store.entries().empty());
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0].level, LogLevel::Error);
  EXPECT_TRUE(fs::is_directory(dir / "prefs.json.corrupt-1"));
  store.setInt("a", 1);
  EXPECT_EQ(reloaded(), (Entries{{"a", 1}}));
}

// Paths the store must not read, move or write: each ends with one error line and a store
// that keeps its values in memory, and none may hang (the search for a free ".corrupt-N" name
// once spun on any answer but "not found"; a pipe blocked the open).
struct UnusablePath {
  std::string name;
  std::function<fs::path(const fs::path& dir)> make;  // returns the preference path
  bool needsNonRoot = false;
  friend void PrintTo(const UnusablePath& p, std::ostream* os) { *os << p.name; }
};

class UnusablePrefsPath : public FilePrefStoreTest, public ::testing::WithParamInterface<UnusablePath> {};

TEST_P(UnusablePrefsPath, IsLeftAloneAndTheRunPlaysOnInMemory) {
  if (GetParam().needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  const fs::path path = GetParam().make(dir.path());
  // Taken after make() has run, so it includes whatever the case itself put in the folder.
  const std::vector<std::string> before = folderListing();

  // The time limit surrounds the constructor, because that is where the path is examined and where
  // a hang would occur. The unique_ptr carries the store out of the lambda.
  auto store = test_support::finishWithin(std::chrono::seconds(10), "opening the preference store",
                                          [&] { return std::make_unique<FilePrefStore>(path, log); });

  EXPECT_TRUE(store->inMemoryOnly());
  EXPECT_TRUE(store->entries().empty());
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0].level, LogLevel::Error);
  EXPECT_NE(capture.lines[0].text.find("in memory"), std::string::npos) << capture.lines[0].text;
  // In this state sets and deletes must work without throwing and without further log lines.
  store->setInt("level", 7);
  EXPECT_EQ(store->getInt("level", 0), 7);
  store->deleteAll();
  EXPECT_EQ(capture.lines.size(), 1u) << "said once";
  fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(folderListing(), before) << "nothing moved, nothing written";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnusablePrefsPath,
    ::testing::Values(
        // A bad file whose ".corrupt-N" names are all too long for the file system.
        UnusablePath{"NoRoomForTheAsideName",
                     [](const fs::path& d) {
                       // File systems commonly allow 255 bytes per name. The 250 here fit, but
                       // ".corrupt-1" adds 10 and makes 260.
                       fs::path p = d / std::string(250, 'p');
                       prefs_test::writeBytes(p, "not json");
                       return p;
                     }},
        UnusablePath{"PathTooLongToCheck",
                     [](const fs::path& d) {
                       fs::path p = d;
                       // Adds 40 * 201 = 8040 characters, more than the 4096 Linux allows for a
                       // path, so even asking whether the file exists fails with an error and not
                       // with "not found".
                       for (int i = 0; i < 40; ++i) p /= std::string(200, 'd');
                       return p / "prefs.json";
                     }},
        UnusablePath{"FolderThatCannotBeEntered",
                     [](const fs::path& d) {
                       fs::create_directory(d / "locked");
                       prefs_test::writeBytes(d / "locked" / "prefs.json", "{}");
                       // Without the right to enter the folder the file inside can be neither
                       // examined nor moved. Root could do both, hence the flag at the end of this
                       // case.
                       fs::permissions(d / "locked", fs::perms::none);
                       return d / "locked" / "prefs.json";
                     },
                     true},
        UnusablePath{"Fifo",
                     [](const fs::path& d) {
                       fs::path p = d / "prefs.json";
                       // Opening a pipe for reading normally waits for a writer, and here none
                       // comes.
                       if (::mkfifo(p.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
                       return p;
                     }},
        UnusablePath{"EndlessDevice", [](const fs::path&) { return fs::path("/dev/zero"); }}),
    [](const ::testing::TestParamInfo<UnusablePath>& info) { return info.param.name; });

TEST_F(FilePrefStoreTest, AHugeFileIsSetAsideUnread) {
  // The content is valid JSON padded with spaces to 8 bytes over the limit, so its size is the
  // only reason to refuse it.
  prefs_test::writeBytes(file, "{\"a\": 1" + std::string(engine::kMaxPrefsFileBytes, ' ') + "}");
  FilePrefStore store(file, log);
  EXPECT_TRUE(store.entries().empty());
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt-1"));
}

TEST(PrefsPathProblem, OnlyARegularFileOrNoneYetIsAcceptable) {
  prefs_test::TempDir dir;
  prefs_test::writeBytes(dir / "prefs.json", "{}");
  EXPECT_EQ(engine::prefsPathProblem(dir / "prefs.json"), "");
  // A missing folder is no problem either, as the first write creates it.
  EXPECT_EQ(engine::prefsPathProblem(dir / "missing" / "prefs.json"), "");
  EXPECT_NE(engine::prefsPathProblem("/dev/zero"), "");
  EXPECT_NE(engine::prefsPathProblem(dir.path()), "");
}

}  // namespace
