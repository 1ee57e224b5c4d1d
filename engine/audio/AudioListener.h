#pragma once
// The ear of the scene (a component on the camera, for scene data) and the master volume of
// everything the game plays: AudioListener::volume = 0.0f silences the game.
#include <atomic>

#include "engine/core/Component.h"

namespace eng {

// A volume in [0, 1] that the game thread writes and the audio thread reads.
class MasterVolume {
 public:
  MasterVolume& operator=(float v) {
    value_.store(v < 0 ? 0.0f : (v > 1 ? 1.0f : v), std::memory_order_relaxed);
    return *this;
  }
  operator float() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<float> value_{1.0f};
};

class AudioListener : public Component {
 public:
  static MasterVolume volume;  // master volume, [0, 1], 1 at start
};

}  // namespace eng
