#pragma once
// The engine's clock: scaled game time, real time and the fixed step, advanced once per frame.

namespace engine {

struct Time {
  double time = 0;              // scaled game time since start
  double unscaledTime = 0;      // real (frame) time since start, ignoring the time scale
  double fixedTime = 0;         // scaled time of the fixed steps run so far
  float deltaTime = 0;          // this frame's scaled time (the fixed step inside fixed steps)
  float unscaledDeltaTime = 0;  // this frame's real time
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  long frameCount = 0;          // frames begun so far (the current frame's number inside it)
  bool inFixedStep = false;
  int maxFixedStepsPerFrame = 100;
};

}  // namespace engine
