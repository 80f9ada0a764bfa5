#pragma once
// Reading the short decimals content files are full of ("0.0133", "-2.5e-3") without a general
// conversion: a number of at most 15 significant digits and a power of ten up to 22 is an exact
// double times or over an exact power of ten, so one division or multiplication rounds to the
// same double a full, correctly rounded conversion (from_chars, strtod) gives.
#include <cstdint>
#include <string_view>

namespace engine {

// The digits of a decimal as a reader meets them, gathered into an integer and a power of ten.
struct DecimalDigits {
  std::uint64_t digits = 0;
  int significant = 0;  // digits gathered, leading zeros left out
  int power = 0;        // of ten, from the digits after the point

  void whole(char c) {
    if (significant == 0 && c == '0') return;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');  // past 19 digits it wraps: declined below
    ++significant;
  }
  void fraction(char c) {
    whole(c);
    --power;
  }
  // The double with `exponent` added to the power, or false when the number is not short enough.
  bool value(bool negative, int exponent, double& out) const {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    int p = power + exponent;
    if (significant > 15 || p < -22 || p > 22) return false;
    double d = static_cast<double>(digits);
    d = p < 0 ? d / kPowers[-p] : d * kPowers[p];
    out = negative ? -d : d;
    return true;
  }
};

// `token` must be a well-formed JSON number. Returns false, leaving `out` alone, when the number
// is not short enough; the caller then converts it the general way.
bool parseShortDecimal(std::string_view token, double& out);

}  // namespace engine
