/*
 * Turns its object about y while spinning; the two handlers change that state and then show it on
 * the label.
 */
#include "engine/ui/Spinner.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace eng {

ENG_REGISTER_COMPONENT(Spinner, "Spinner") {
  c.Field("degreesPerSecond", &Spinner::degreesPerSecond);
  c.Field("spinning", &Spinner::spinning);
  c.Field("speedSlider", &Spinner::speedSlider);
  c.Field("label", &Spinner::label);
  c.Handler("Toggle", &Spinner::Toggle);
  c.Handler("SpeedFromSlider", &Spinner::SpeedFromSlider);
}

void Spinner::Update() {
  // The angle follows elapsed time, so the speed does not depend on the frame rate.
  if (spinning) transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0}, true);
}

void Spinner::Toggle() {
  spinning = !spinning;
  ShowState();
}

void Spinner::SpeedFromSlider() {
  degreesPerSecond = speedSlider->value;
  ShowState();
}

void Spinner::ShowState() {
  // The label is optional; without one the state still changes, unshown.
  if (!label) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "Spin %s  %.0f deg/s", spinning ? "ON" : "OFF", degreesPerSecond);
  label->text = buf;
}

}  // namespace eng
