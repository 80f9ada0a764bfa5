#pragma once
// How a body's continuous collision detection is set, from its thinnest part (inner radius r,
// thickness 2r) and, for capsules and spheres, their own radius R. Benchmarks build bare Bullet
// worlds with the first two numbers.
namespace engine {

struct CcdTuning {
  // A sphere of sweptRadiusPerRadius * r is swept along the body's path (against what is not a
  // box, or for a body that is neither capsule nor sphere) when its centre moves more than
  // motionPerThickness * 2r in one step.
  float motionPerThickness;
  float sweptRadiusPerRadius;
  // Capsules and spheres get predictive contacts with boxes when a point of their surface may
  // move more than probeTravelPerRadius * R in a step, for each point that would come within
  // speculativeMarginPerRadius * R of the box; the capsule's middle gets one too when it is
  // nearer the box than both ends by middleBelowEndsPerRadius * R.
  float probeTravelPerRadius;
  float speculativeMarginPerRadius;
  float middleBelowEndsPerRadius;
  // After the solver, a capsule or sphere whose surface moves more than guardTravel metres in the
  // step goes no more than guardDepth metres into a static box (or no deeper than it already is).
  float guardTravel;
  float guardDepth;
};

inline constexpr CcdTuning kCcdTuning{0.5f, 0.9f, 0.5f, 0.25f, 0.02f, 0.01f, 0.03f};

}  // namespace engine
