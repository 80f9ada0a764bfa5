#include "engine/math/short_decimal.h"

#include <cstdint>

namespace engine {

bool parseShortDecimal(std::string_view token, double& out) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* at = token.data();
  const char* end = at + token.size();
  bool negative = *at == '-';
  if (negative) ++at;
  std::uint64_t digits = 0;
  int significant = 0, power = 0;
  auto take = [&](char c, bool fraction) {
    if (significant == 0 && c == '0') {
      if (fraction) --power;
      return;
    }
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    ++significant;
    if (fraction) --power;
  };
  for (; at != end && *at >= '0' && *at <= '9'; ++at) take(*at, false);
  if (at != end && *at == '.')
    for (++at; at != end && *at >= '0' && *at <= '9'; ++at) take(*at, true);
  if (significant > 15) return false;
  if (at != end) {  // the exponent
    ++at;
    bool down = *at == '-';
    if (*at == '+' || *at == '-') ++at;
    int e = 0;
    for (; at != end; ++at) {
      e = e * 10 + (*at - '0');
      if (e > 400) return false;
    }
    power += down ? -e : e;
  }
  if (power < -22 || power > 22) return false;
  double d = static_cast<double>(digits);
  d = power < 0 ? d / kPowers[-power] : d * kPowers[power];
  out = negative ? -d : d;
  return true;
}

}  // namespace engine
