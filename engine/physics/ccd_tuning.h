#pragma once
// How a body's continuous collision detection is set from its thinnest part (inner radius r,
// thickness 2r): Bullet sweeps a sphere of sweptRadiusPerRadius * r along the body's path when
// its centre moves more than motionPerThickness * 2r in one step. Benchmarks build bare Bullet
// worlds with the same numbers.
namespace engine {

struct CcdTuning {
  float motionPerThickness;
  float sweptRadiusPerRadius;
};

inline constexpr CcdTuning kCcdTuning{0.5f, 0.9f};

}  // namespace engine
