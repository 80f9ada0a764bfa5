#include "engine/math/short_decimal.h"

#include <gtest/gtest.h>
#include <fast_float/fast_float.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace engine {
namespace {

double general(const std::string& token) {
  double d = 0;
  auto [end, error] = fast_float::from_chars(token.data(), token.data() + token.size(), d);
  EXPECT_TRUE(error == std::errc() && end == token.data() + token.size()) << token;
  return d;
}

// Bit for bit what a correctly rounded conversion gives, or declined.
void expectSameOrDeclined(const std::string& token, bool mustTake) {
  double d = 12345;
  bool took = parseShortDecimal(token, d);
  if (mustTake) {
    EXPECT_TRUE(took) << token;
  }
  if (took) {
    // Comparing bits tells -0.0 from 0.0, which == treats as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(general(token))) << token;
  } else {
    EXPECT_EQ(d, 12345) << token << " changed the output when declined";
  }
}

TEST(ShortDecimal, ReadsShortNumbersExactlyAndDeclinesTheRest) {
  // These stay within 15 digits and a power of ten of at most 22. Both are exact in a double, so a
  // single multiplication or division rounds only once. 9.99999999999999e22 qualifies because it
  // is 999999999999999 times ten to the 8th.
  const char* taken[] = {"0.0",   "-0.0", "0.0133", "-0.0177", "1.5",  "120.5", "3.0e-2",   "2E2",
                         "1e-3",  "1e22", "-1e-22", "0.1",     "0.2",  "0.3",   "9.99999999999999e22",
                         "123456789012345", "0.123456789012345", "999999999999999e-22", "0.0000000000000000000123",
                         "1.00000000000000", "5e+3", "-0e-22"};
  for (const char* t : taken) expectSameOrDeclined(t, true);
  // Each goes past a limit, even where the value is simple: 1.000000000000000 is just 1 but has
  // sixteen digits, and 1e23 needs a power above 22.
  const char* declined[] = {"0.1234567890123456", "1e23", "1e-23", "1.7976931348623157e308", "4.9e-324",
                            "0.30000000000000004", "7.00000000000000000001", "123456789012345678901234.5", "1e99999",
                            "0.000000000000000000000123", "1.000000000000000", "-0.0e-400"};
  for (const char* t : declined) {
    double d = 12345;
    EXPECT_FALSE(parseShortDecimal(t, d)) << t;
  }
}

TEST(ShortDecimal, AgreesWithTheGeneralConversionOnRandomDecimals) {
  std::mt19937_64 rng(15);
  for (int i = 0; i < 200000; ++i) {
    // 1 to 17 digits, so the tokens fall on both sides of the 15-digit limit.
    int digits = 1 + static_cast<int>(rng() % 17);
    std::string mantissa;
    for (int k = 0; k < digits; ++k) mantissa += static_cast<char>('0' + rng() % 10);
    std::string token = (rng() % 2 ? "-" : "");
    // The point may fall before the first digit or after the last: 75 becomes 0.75 or plain 75.
    std::size_t point = rng() % (mantissa.size() + 1);
    std::string whole(mantissa, 0, point), fraction(mantissa, point);
    // JSON's shape: no leading zeros in the whole part, digits after a point.
    while (whole.size() > 1 && whole.front() == '0') whole.erase(0, 1);
    token += whole.empty() ? "0" : whole;
    if (!fraction.empty()) {
      token += '.';
      token += fraction;
    }
    if (rng() % 3 == 0) {
      token += 'e';
      // Exponents run from -30 to 30, past the limit of 22 both ways.
      token += std::to_string(static_cast<int>(rng() % 61) - 30);
    }
    expectSameOrDeclined(token, false);
  }
}

}  // namespace
}  // namespace engine
