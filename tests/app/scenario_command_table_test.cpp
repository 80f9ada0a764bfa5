#include <gtest/gtest.h>

#include "app/scenario.h"

namespace {

TEST(ScenarioCommandTable, ANameRegisteredTwiceIsRefused) {
  app::CommandTable t;
  t["boot"] = [](app::ScenarioSession&, const std::vector<std::string>&) {};
  EXPECT_THROW(t["boot"] = [](app::ScenarioSession&, const std::vector<std::string>&) {}, std::logic_error);
  EXPECT_NE(t.find("boot"), t.end());
  EXPECT_THROW(t.at("frames"), app::ScenarioError);
}

TEST(ScenarioCommandTable, EveryAreaRegistersNamesOfItsOwn) {
  // Building the whole table is what a run does at start; a clash between areas throws here.
  app::CommandTable all;
  ASSERT_NO_THROW(all = app::allScenarioCommands());
  for (const char* name : {"boot", "frames", "autoplay", "record", "serve", "screenshot", "digest"})
    EXPECT_NE(all.find(name), all.end()) << name;
}

}  // namespace
