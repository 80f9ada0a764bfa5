#include "engine/math/parse_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {
namespace {

struct Case {
  const char* text;
  std::optional<double> expected;  // nothing: refused
};

TEST(ParseNumber, ReadsWholeTextsAsStodDidAndRefusesTheRest) {
  const Case cases[] = {
      {"0.02", 0.02},     {"-2.5e-3", -2.5e-3}, {"+1.5", 1.5},  {" 2", 2.0},       {"\t3", 3.0},
      {"1e308", 1e308},   {"-0", -0.0},         {"inf", INFINITY}, {".5", 0.5},
      {"", std::nullopt}, {" ", std::nullopt},  {"1.5 ", std::nullopt}, {"1,5", std::nullopt},
      {"abc", std::nullopt}, {"1e999", std::nullopt}, {"+-1", std::nullopt}, {"++1", std::nullopt},
      {"0x10", std::nullopt}, {"2s", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = parseDouble(c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << "'" << c.text << "'";
    if (got) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(*c.expected)) << "'" << c.text << "'";
    }
  }
  EXPECT_TRUE(std::isnan(*parseDouble("nan")));
}

// A float is rounded once from the text, not through a double (which can round twice).
TEST(ParseNumber, FloatsAreRoundedOnceFromTheirText) {
  // Halfway between two floats in double, but a hair above it in the decimal text.
  const char* text = "1.00000005960464477539062500001";
  EXPECT_EQ(*parseFloat(text), std::nextafter(1.0f, 2.0f));
  EXPECT_NE(static_cast<float>(*parseDouble(text)), *parseFloat(text));
  EXPECT_EQ(*parseFloat("0.1"), 0.1f);
  EXPECT_FALSE(parseFloat("1e39").has_value());
}

// strtod under a locale with a decimal comma reads "0.5" as 0; these functions read no locale.
TEST(ParseNumber, TheLocaleChangesNothing) {
  const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"};
  const char* set = nullptr;
  for (const char* name : commaLocales)
    if ((set = std::setlocale(LC_NUMERIC, name))) break;
  if (!set) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(*parseDouble("0.5"), 0.5);
  EXPECT_EQ(*parseFloat("-2.25"), -2.25f);
  EXPECT_FALSE(parseDouble("0,5").has_value());
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace engine
