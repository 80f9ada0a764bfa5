// What every store promises, checked against each kind of store.
#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <functional>
#include <memory>

#include "engine/log/log.h"
#include "engine/prefs/failing_pref_store.h"
#include "engine/prefs/file_pref_store.h"
#include "engine/prefs/memory_pref_store.h"
#include "temp_dir.h"

namespace {

using engine::PrefStore;
using Entries = std::vector<std::pair<std::string, int>>;

// One kind of store to test. make builds a new store from the test's own folder and log; a kind
// that needs neither ignores them.
struct StoreKind {
  std::string name;
  std::function<std::unique_ptr<PrefStore>(const prefs_test::TempDir&, engine::Log&)> make;
};
// Test names and listings show the case by its name, not as bytes.
void PrintTo(const StoreKind& c, std::ostream* os) { *os << c.name; }

class PrefStoreContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    // The sink goes in before the store is made, so a line logged during its construction is
    // caught too.
    log.addSink(&capture);
    store = GetParam().make(dir, log);
  }
  // One captured line fails the test. The message may read lines[0] because it is evaluated just
  // when the check fails, and then the list is not empty.
  void TearDown() override { EXPECT_TRUE(capture.lines.empty()) << "unexpected log line: " << capture.lines[0].text; }

  // Members are destroyed in reverse order: the store first, then the log and the sink it points
  // to, and the folder last.
  prefs_test::TempDir dir;
  engine::CaptureSink capture;
  engine::Log log;
  std::unique_ptr<PrefStore> store;
};

TEST_P(PrefStoreContract, MissingKeyGivesTheDefault) {
  EXPECT_FALSE(store->hasKey("coins"));
  EXPECT_EQ(store->getInt("coins", 7), 7);
  EXPECT_EQ(store->getInt("coins", -1), -1);
  // Reading a missing key must not add it with the default.
  EXPECT_TRUE(store->entries().empty());
}

TEST_P(PrefStoreContract, SetValuesReadBackAndOverwrite) {
  store->setInt("level", 3);
  store->setInt("min", INT_MIN);
  store->setInt("max", INT_MAX);
  // The empty string is a key like any other.
  store->setInt("", 5);
  store->setInt("with \"quotes\" and \\ slash", 6);
  store->setInt("名字", 8);
  // A second write to the same key replaces the value, so 4 is read back, not 3.
  store->setInt("level", 4);

  EXPECT_TRUE(store->hasKey("level"));
  EXPECT_EQ(store->getInt("level", 0), 4);
  EXPECT_EQ(store->getInt("min", 0), INT_MIN);
  EXPECT_EQ(store->getInt("max", 0), INT_MAX);
  EXPECT_EQ(store->getInt("", 0), 5);
  EXPECT_EQ(store->getInt("with \"quotes\" and \\ slash", 0), 6);
  EXPECT_EQ(store->getInt("名字", 0), 8);
  // Keys are case-sensitive.
  EXPECT_FALSE(store->hasKey("Level"));
}

TEST_P(PrefStoreContract, DeleteKeyRemovesOnlyThatKey) {
  store->setInt("a", 1);
  store->setInt("b", 2);
  store->deleteKey("a");
  // Deleting a key that was never set does nothing, and must not log either, or TearDown fails.
  store->deleteKey("never-set");
  EXPECT_FALSE(store->hasKey("a"));
  EXPECT_EQ(store->getInt("a", -5), -5);
  EXPECT_EQ(store->entries(), (Entries{{"b", 2}}));
}

TEST_P(PrefStoreContract, DeleteAllEmptiesTheStore) {
  store->setInt("a", 1);
  store->setInt("b", 2);
  store->deleteAll();
  EXPECT_TRUE(store->entries().empty());
  EXPECT_FALSE(store->hasKey("b"));
  // The store must still take writes after being emptied.
  store->setInt("c", 3);
  EXPECT_EQ(store->entries(), (Entries{{"c", 3}}));
}

TEST_P(PrefStoreContract, RoomMadeForAKeyStoresNothingUntilItIsSet) {
  store->setInt("a", 1);
  store->makeRoomFor("b");
  store->makeRoomFor("a");
  EXPECT_FALSE(store->hasKey("b"));
  EXPECT_EQ(store->getInt("b", -1), -1);
  EXPECT_EQ(store->entries(), (Entries{{"a", 1}}));
  store->setInt("b", 2);
  EXPECT_EQ(store->entries(), (Entries{{"a", 1}, {"b", 2}}));
  store->deleteAll();
  EXPECT_FALSE(store->hasKey("b"));
}

TEST_P(PrefStoreContract, EntriesAreSortedByKey) {
  // Each value is its key's first character. The order is by character code, so "B" (66) comes
  // before "a" (97), and "a" before the longer "aa".
  for (const char* key : {"b", "a", "B", "c", "aa"}) store->setInt(key, static_cast<int>(key[0]));
  EXPECT_EQ(store->entries(), (Entries{{"B", 'B'}, {"a", 'a'}, {"aa", 'a'}, {"b", 'b'}, {"c", 'c'}}));
}

// Runs every test above once per kind; the last lambda turns the name into the test's suffix, so
// names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Stores, PrefStoreContract,
    ::testing::Values(
        StoreKind{"Memory", [](const prefs_test::TempDir&, engine::Log&) -> std::unique_ptr<PrefStore> {
                    return std::make_unique<engine::MemoryPrefStore>();
                  }},
        StoreKind{"File", [](const prefs_test::TempDir& dir, engine::Log& log) -> std::unique_ptr<PrefStore> {
                    return std::make_unique<engine::FilePrefStore>(dir / "prefs.json", log);
                  }},
        StoreKind{"FailingWithNoFailures",
                  [](const prefs_test::TempDir&, engine::Log&) -> std::unique_ptr<PrefStore> {
                    return std::make_unique<engine::FailingPrefStore>();
                  }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

}  // namespace
