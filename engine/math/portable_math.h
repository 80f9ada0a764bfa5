#pragma once
// Inverse trigonometric functions and the tangent that give the same bits on every platform.
//
// glibc's atan2f, atanf, asinf, acosf and tanf differ between x86-64 and arm64 by one unit in
// the last place on 0.07-1 % of inputs (arm64's are built with fused multiply-adds), and what
// they feed (joint angles, Euler angles, the camera's rays) reaches the simulation and the
// game's state. These are computed from +, -, *, / and sqrt in double precision only (IEEE
// operations, the same everywhere with contraction off) and rounded once to float: within a few
// units in the last place of a double before that rounding, so the float is almost always the
// correctly rounded one. sin, cos, exp, log and pow are left to libm: glibc computes them with
// the same code on both.
//
// Header-only because Bullet's own btAtan2, btAcos, ... call them too (cmake/bullet.cmake points
// Bullet's btScalar.h here), and Bullet's libraries link nothing of the engine.
#include <cmath>
#include <limits>

namespace engine {

namespace portable_detail {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kSixthPi = 0.52359877559829887308;
constexpr double kSqrt3 = 1.73205080756887729353;
constexpr double kTanTwelfthPi = 0.26794919243112270647;  // 2 - sqrt(3)

// atan(u) for |u| <= tan(pi/12) by its series, to u^27 (the next term is below 2^-56 of the
// result).
inline double atanSeries(double u) {
  const double u2 = u * u;
  double p = -1.0 / 27;
  p = p * u2 + 1.0 / 25;
  p = p * u2 - 1.0 / 23;
  p = p * u2 + 1.0 / 21;
  p = p * u2 - 1.0 / 19;
  p = p * u2 + 1.0 / 17;
  p = p * u2 - 1.0 / 15;
  p = p * u2 + 1.0 / 13;
  p = p * u2 - 1.0 / 11;
  p = p * u2 + 1.0 / 9;
  p = p * u2 - 1.0 / 7;
  p = p * u2 + 1.0 / 5;
  p = p * u2 - 1.0 / 3;
  return u + u * u2 * p;
}

// atan(t) for 0 <= t <= 1: past tan(pi/12), atan(t) = pi/6 + atan((sqrt(3) t - 1) / (sqrt(3) + t)).
inline double atanUnit(double t) {
  if (t <= kTanTwelfthPi) return atanSeries(t);
  return kSixthPi + atanSeries((kSqrt3 * t - 1.0) / (kSqrt3 + t));
}

// atan2 in double for finite, not both zero, arguments.
inline double atan2Finite(double y, double x) {
  const double ay = std::fabs(y), ax = std::fabs(x);
  double a = ay <= ax ? atanUnit(ay / ax) : kHalfPi - atanUnit(ax / ay);
  if (x < 0 || (x == 0 && std::signbit(x))) a = kPi - a;
  return std::copysign(a, y);
}

// sin and cos of |r| <= pi/4 by their series (to r^17 and r^18).
inline double sinSmall(double r) {
  const double r2 = r * r;
  double p = 1.0 / 355687428096000.0;  // 1/17!
  p = p * r2 - 1.0 / 1307674368000.0;
  p = p * r2 + 1.0 / 6227020800.0;
  p = p * r2 - 1.0 / 39916800.0;
  p = p * r2 + 1.0 / 362880.0;
  p = p * r2 - 1.0 / 5040.0;
  p = p * r2 + 1.0 / 120.0;
  p = p * r2 - 1.0 / 6.0;
  return r + r * r2 * p;
}
inline double cosSmall(double r) {
  const double r2 = r * r;
  double p = 1.0 / 6402373705728000.0;  // 1/18!
  p = p * r2 - 1.0 / 20922789888000.0;
  p = p * r2 + 1.0 / 87178291200.0;
  p = p * r2 - 1.0 / 479001600.0;
  p = p * r2 + 1.0 / 3628800.0;
  p = p * r2 - 1.0 / 40320.0;
  p = p * r2 + 1.0 / 720.0;
  p = p * r2 - 1.0 / 24.0;
  p = p * r2 + 0.5;
  return 1.0 - r2 * p;
}

}  // namespace portable_detail

inline float portableAtan2(float y, float x) {
  using namespace portable_detail;
  if (std::isnan(y) || std::isnan(x)) return y + x;
  if (std::isinf(y) || std::isinf(x)) {
    // The limits, as C's atan2 gives them.
    double a = std::isinf(y) ? (std::isinf(x) ? (x > 0 ? kPi / 4 : 3 * kPi / 4) : kHalfPi) : (x > 0 ? 0.0 : kPi);
    return static_cast<float>(std::copysign(a, static_cast<double>(y)));
  }
  if (y == 0) {
    const bool left = x < 0 || (x == 0 && std::signbit(x));
    return static_cast<float>(std::copysign(left ? kPi : 0.0, static_cast<double>(y)));
  }
  return static_cast<float>(atan2Finite(y, x));
}

inline float portableAtan(float x) {
  using namespace portable_detail;
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return static_cast<float>(std::copysign(kHalfPi, static_cast<double>(x)));
  if (x == 0) return x;
  return static_cast<float>(atan2Finite(x, 1.0));
}

// NaN outside [-1, 1], as asinf and acosf give.
inline float portableAsin(float x) {
  using namespace portable_detail;
  if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
  if (x == 0) return x;
  const double d = x;
  return static_cast<float>(atan2Finite(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

inline float portableAcos(float x) {
  using namespace portable_detail;
  if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  if (d == 1) return 0.0f;
  return static_cast<float>(atan2Finite(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

// tan(x): x less a multiple of pi/2 (pi/2 in three parts, exact products for multiples up to
// 2^20), then sin over cos. Past |x| = 2^20 the reduction loses bits, still the same ones
// everywhere.
inline float portableTan(float x) {
  using namespace portable_detail;
  if (std::isnan(x) || std::isinf(x)) return std::numeric_limits<float>::quiet_NaN();
  if (x == 0) return x;
  constexpr double kPio2Part1 = 1.57079632673412561417e+00;  // the first 33 bits of pi/2
  constexpr double kPio2Part2 = 6.07710050630396597660e-11;  // the next 33
  constexpr double kPio2Part3 = 2.02226624879595063154e-21;  // the rest
  const double d = x;
  const double k = std::nearbyint(d * (2 / kPi));
  const double r = ((d - k * kPio2Part1) - k * kPio2Part2) - k * kPio2Part3;
  const double s = sinSmall(r), c = cosSmall(r);
  const bool odd = std::fmod(k, 2.0) != 0;
  return static_cast<float>(odd ? -c / s : s / c);
}

}  // namespace engine
