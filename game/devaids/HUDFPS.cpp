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

// Each frame's rate is taken from its real time: the scaled frame time is cut at the engine's
// longest simulated frame (Time's maximumDeltaTime, a third of a second), so time scale over
// frame time would read 3.00 FPS for any slower frame (a software-drawn page does such frames).
void HUDFPS::Update() {
  float real = Time::unscaledDeltaTime();
  if (real <= 0) return;
  float rate = 1.0f / real;
  float dt = Time::deltaTime();
  if (dt <= 0) dt = real;  // paused: the countdown runs on real time
  timeleft -= dt;
  accum += rate;
  ++frames;
  if (timeleft <= 0.0f) {
    text->text = FormatFps(accum / static_cast<float>(frames));
    timeleft = updateInterval;
    accum = 0.0f;
    frames = 0;
  }
}

}  // namespace game
