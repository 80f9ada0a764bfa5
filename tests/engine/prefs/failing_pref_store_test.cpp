/*
 * Checks a preference store that fails on request: a switch makes its group of calls throw
 * PrefsError while the stored values stay as they were. One parameterised test runs the same steps
 * for three switches and compares the calls that throw with the flags in Mode. Two plain tests
 * cover deletes, wrapping another store and a custom message. Values are stored before a switch
 * goes on, since afterwards the set itself could throw.
 */
#include "engine/prefs/failing_pref_store.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "engine/prefs/memory_pref_store.h"

namespace {

using engine::FailingPrefStore;
using engine::PrefsError;

// Calls `op` and returns the PrefsError text, or nullopt when it did not throw.
std::optional<std::string> failureOf(const std::function<void()>& op) {
  try {
    // An exception of another type is not caught here and fails the test.
    op();
  } catch (const PrefsError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

struct Mode {
  std::string name;
  std::function<void(FailingPrefStore&)> turnOn;
  bool getsFail, setsFail, othersFail;
};
// Test names and listings show the case by its name, not as bytes.
void PrintTo(const Mode& c, std::ostream* os) { *os << c.name; }

class FailingPrefStoreModes : public ::testing::TestWithParam<Mode> {};

TEST_P(FailingPrefStoreModes, FailsExactlyTheChosenCallsAndChangesNothing) {
  const Mode& m = GetParam();
  FailingPrefStore store;
  store.setInt("coins", 5);
  m.turnOn(store);

  auto expectFails = [&](bool shouldFail, const char* what, const std::function<void()>& op) {
    // A check inside op, such as the one on getInt's value, counts only when the call does not
    // throw.
    auto failure = failureOf(op);
    EXPECT_EQ(failure.has_value(), shouldFail) << what;
    if (failure) {
      EXPECT_EQ(*failure, "simulated preference failure") << what;
    }
  };
  expectFails(m.getsFail, "getInt", [&] { EXPECT_EQ(store.getInt("coins", 0), 5); });
  expectFails(m.setsFail, "setInt", [&] { store.setInt("coins", 6); });
  expectFails(m.othersFail, "hasKey", [&] { store.hasKey("coins"); });
  expectFails(m.othersFail, "entries", [&] { store.entries(); });

  // After two turn-ons a single turn-off must be enough, so the switches are flags and not
  // counters.
  m.turnOn(store);  // harmless repeat
  store.failGets(false);
  store.failSets(false);
  store.failAll(false);
  // Under "Gets" the set to 6 went through; under "Sets" and "All" it threw, so 5 remains.
  EXPECT_EQ(store.getInt("coins", 0), m.setsFail ? 5 : 6) << "a failed set must not change the value";
}

INSTANTIATE_TEST_SUITE_P(Modes, FailingPrefStoreModes,
                         ::testing::Values(Mode{"Gets", [](FailingPrefStore& s) { s.failGets(true); }, true, false, false},
                                           Mode{"Sets", [](FailingPrefStore& s) { s.failSets(true); }, false, true, false},
                                           Mode{"All", [](FailingPrefStore& s) { s.failAll(true); }, true, true, true}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return info.param.name; });

TEST(FailingPrefStore, FailAllCoversDeletes) {
  FailingPrefStore store;
  store.setInt("a", 1);
  store.failAll(true);
  EXPECT_THROW(store.deleteKey("a"), PrefsError);
  EXPECT_THROW(store.deleteAll(), PrefsError);
  store.failAll(false);
  EXPECT_EQ(store.getInt("a", 0), 1);
}

TEST(FailingPrefStore, WrapsAnotherStoreAndUsesTheGivenMessage) {
  engine::MemoryPrefStore inner;
  inner.setInt("level", 3);
  FailingPrefStore store(inner);
  EXPECT_EQ(store.getInt("level", 0), 3);
  store.setInt("coins", 9);
  // Read from inner directly, which shows that the wrapper passes writes on and keeps no copy of
  // its own.
  EXPECT_EQ(inner.getInt("coins", 0), 9);

  store.setFailureMessage("disk full");
  store.failSets(true);
  EXPECT_EQ(failureOf([&] { store.setInt("coins", 10); }), "disk full");
  EXPECT_EQ(inner.getInt("coins", 0), 9);
}

}  // namespace
