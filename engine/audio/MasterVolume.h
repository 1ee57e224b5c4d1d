#pragma once
// A volume in [0, 1] that the game thread writes and the audio thread reads.
#include <atomic>

namespace eng {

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

}  // namespace eng
