/*
 * Serves readings from one process-wide clock; while inFixedStep is set, deltaTime and time switch
 * to the physics step's values, and the unscaled readings stay on real time.
 */
#include "engine/core/Time.h"

namespace eng {

TimeState& Time::State() {
  static TimeState s;
  return s;
}

float Time::deltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
double Time::time() { return State().inFixedStep ? State().fixedTime : State().time; }
double Time::unscaledTime() { return State().unscaledTime; }
long long Time::frameCount() { return State().frameCount; }

}  // namespace eng
