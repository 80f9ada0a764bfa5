#include "engine/math/perlin_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// A fixed shuffle of 0..255, doubled so corner lookups need no wrapping. Built at compile
// time from a fixed seed, so every platform gets the same table.
constexpr std::array<std::uint8_t, 512> makePermutation() {
  std::array<std::uint8_t, 256> p{};
  for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
  std::uint32_t state = 0x9E3779B9u;
  for (int i = 255; i > 0; --i) {
    // xorshift32: good enough to shuffle a table, and exact in constexpr.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
    std::uint8_t t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
  std::array<std::uint8_t, 512> doubled{};
  for (int i = 0; i < 512; ++i) doubled[i] = p[i & 255];
  return doubled;
}

constexpr std::array<std::uint8_t, 512> kPerm = makePermutation();

float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float mix(float a, float b, float t) { return a + t * (b - a); }

// Eight gradients: the diagonals and the axes.
float grad(std::uint8_t hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

// The lattice cell, wrapped to 0..255 without converting a huge float to int.
int cellIndex(float floored) {
  float m = std::fmod(floored, 256.0f);
  if (m < 0) m += 256.0f;
  return static_cast<int>(m) & 255;
}

}  // namespace

float perlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const int xi = cellIndex(fx);
  const int yi = cellIndex(fy);
  const float xf = x - fx;
  const float yf = y - fy;

  const std::uint8_t aa = kPerm[kPerm[xi] + yi];
  const std::uint8_t ab = kPerm[kPerm[xi] + yi + 1];
  const std::uint8_t ba = kPerm[kPerm[xi + 1] + yi];
  const std::uint8_t bb = kPerm[kPerm[xi + 1] + yi + 1];

  const float u = fade(xf);
  const float v = fade(yf);
  const float bottom = mix(grad(aa, xf, yf), grad(ba, xf - 1, yf), u);
  const float top = mix(grad(ab, xf, yf - 1), grad(bb, xf - 1, yf - 1), u);
  const float n = mix(bottom, top, v);  // within -1..1 for these gradients
  return std::clamp(0.5f + 0.5f * n, 0.0f, 1.0f);
}

}  // namespace engine
