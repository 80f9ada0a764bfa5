// Field overrides of the scenes to load, on the ad manager's settings.
#include <gtest/gtest.h>

#include "ad_harness.h"

using namespace game;
using game::testing::AdHarness;

namespace {

TEST(FieldOverrides, ApplyToTheComponentsLoadedAfterwardsAsIfTheFileSaidSo) {
  AdHarness h;
  // The overrides must be in place before create(), as they reach only components loaded after
  // them. An enumeration can be given by number, as here for Locale_area, or by name, as for Chan.
  h.set("Locale_area", "1").set("Chan", "VIVO").set("appid", "x y").set("hasInsert_Seconds", "false");
  h.set("Chan", "HUAWEI");  // the later one wins
  ADManager& ads = h.create();
  EXPECT_EQ(ads.Locale_area, ADManager::gnhw::CN) << "an enumeration by its number";
  EXPECT_EQ(ads.Chan, ADManager::Channel::HUAWEI);
  EXPECT_EQ(ads.appid, "x y");
  EXPECT_FALSE(ads.hasInsert_Seconds);
  EXPECT_EQ(ads.calssl, "com.knockabout.game.MainActivity") << "fields not overridden keep the file's value";
  EXPECT_TRUE(ads.isGuoNei) << "creation saw the overridden market";
}

TEST(FieldOverrides, ABadOverrideIsRefusedAtOnceWithTheReason) {
  AdHarness h;
  auto& overrides = engine::FieldOverrides::of(h.e());
  struct Case {
    const char* type;
    const char* field;
    const char* value;
    const char* says;
  } cases[] = {
      {"NoSuchType", "x", "1", "unknown type NoSuchType"},
      {"ADManager", "nosuch", "1", "ADManager has no field nosuch"},
      {"ADManager", "Locale_area", "FR", "unknown value 'FR'"},
      {"ADManager", "Locale_area", "9", "unknown value '9'"},
      {"ADManager", "isApplication", "yes", "expected true or false"},
      {"ADManager", "startAdtime", "1.5", "expected an integer"},
  };
  // The cases cover an unknown type, an unknown field, and values that don't fit an enumeration, a
  // boolean or an integer. Only part of the message is matched, so the words around it may change.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field + " " + c.value);
    try {
      overrides.set(h.e(), c.type, c.field, c.value);
      ADD_FAILURE() << "accepted";
    } catch (const engine::FieldOverrideError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // A refused override must leave nothing stored, or the next load would still try to apply it.
  EXPECT_TRUE(overrides.empty());
}

}  // namespace
