/*
 * Averages the frame rate over updateInterval and writes it to the Text on the same object, then
 * begins the next interval.
 */
#include "game/devaids/HUDFPS.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(HUDFPS, "HUDFPS") {
  c.Field("updateInterval", &HUDFPS::updateInterval);
  c.Field("text", &HUDFPS::text);
  c.Field("accum", &HUDFPS::accum);
  c.Field("frames", &HUDFPS::frames);
  c.Field("timeleft", &HUDFPS::timeleft);
}

// Frame-rate readout -------------------------------------------------------------------------------

std::string FormatFps(float average) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f FPS", static_cast<double>(average));
  return buf;
}

void HUDFPS::Start() {
  text = gameObject().GetComponent<Text>();
  timeleft = updateInterval;
}

void HUDFPS::Update() {
  float dt = Time::deltaTime();
  float rate;
  if (dt > 0) {
    // Dividing the time scale by scaled time gives the real rate: scale 0.5 and dt 0.01 make 50.
    rate = Time::timeScale() / dt;
  } else {
    dt = Time::unscaledDeltaTime();  // paused: count the frame on real time
    if (dt <= 0) return;
    rate = 1.0f / dt;
  }
  timeleft -= dt;
  accum += rate;
  ++frames;
  if (timeleft <= 0.0f) {
    // This is the mean of the rates, not frames over time: one frame at 30 and one at 60 show 45.
    text->text = FormatFps(accum / static_cast<float>(frames));
    timeleft = updateInterval;
    accum = 0.0f;
    frames = 0;
  }
}

}  // namespace game
