#pragma once
// Frame time, time scale and the fixed physics step. Read through the static accessors.

namespace eng {

struct TimeState {
  float deltaTime = 0;               // scaled frame time, seconds
  float unscaledDeltaTime = 0;       // real frame time, seconds
  float timeScale = 1;               // 0 stops scaled time
  float fixedDeltaTime = 0.02f;      // physics step, seconds
  float maximumDeltaTime = 0.3333f;  // longest frame the simulation catches up on
  double time = 0;                   // scaled game time since start, seconds
  double unscaledTime = 0;           // real time since start, seconds
  double fixedTime = 0;              // scaled time of the last physics step
  double fixedAccumulator = 0;
  long long frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  // During physics-step callbacks deltaTime reads as the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values are taken as 0
  static float fixedDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup() { return unscaledTime(); }
  static long long frameCount();

  // The clock itself, advanced by the engine's frame loop.
  static TimeState& State();
};

}  // namespace eng
