/*
 * Splits a JSON number into sign, digits and exponent, feeding the digits to DecimalDigits, which
 * decides whether the exact conversion applies.
 */
#include "engine/math/short_decimal.h"

namespace engine {

bool parseShortDecimal(std::string_view token, double& out) {
  const char* at = token.data();
  const char* end = at + token.size();
  bool negative = *at == '-';
  if (negative) ++at;
  DecimalDigits d;
  for (; at != end && *at >= '0' && *at <= '9'; ++at) d.whole(*at);
  if (at != end && *at == '.')
    for (++at; at != end && *at >= '0' && *at <= '9'; ++at) d.fraction(*at);
  int exponent = 0;
  if (at != end) {
    ++at;
    bool down = *at == '-';
    if (*at == '+' || *at == '-') ++at;
    for (; at != end; ++at) {
      exponent = exponent * 10 + (*at - '0');
      // Stopping here keeps a long run of exponent digits from overflowing the int.
      if (exponent > 400) return false;
    }
    if (down) exponent = -exponent;
  }
  return d.value(negative, exponent, out);
}

}  // namespace engine
