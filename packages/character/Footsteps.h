#pragma once
// One of the hero's smaller parts, a component the game can switch off on its own (while the
// hero drives a car all of them are off). Footsteps: a "synth:footstep" one-shot per step while walking or running.
#include <string>

#include "engine/core/Component.h"

namespace character {

class Footsteps : public eng::Component {
 public:
  float walkStride = 0.85f;  // metres between steps while walking
  float runStride = 1.5f;    // metres between steps while running
  float volume = 0.7f;
  std::string clip = "synth:footstep";
  void Start() override;
  void Update() override;
  int steps() const { return steps_; }

 private:
  float lastDistance_ = 0;
  int steps_ = 0;
};

}  // namespace character
