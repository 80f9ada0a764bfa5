#pragma once
// Classic 2-D gradient noise, for wobble and shake that must look the same every run.

namespace engine {

// Smooth noise with values in 0..1: exactly 0.5 at whole-number (x, y), about 0.5 on average.
// Pure: the same input always gives the same output. Non-finite input gives 0.5.
float perlinNoise(float x, float y);

}  // namespace engine
