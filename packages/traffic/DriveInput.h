#pragma once
// What a driver asks of a car for the coming physics steps: the AI driver, the keyboard and the
// on-screen driving buttons fill it; the car's physics control reads it. Plain data, so the
// controls and the car never need to know each other's classes.

namespace traffic {

struct DriveInput {
  float steer = 0.0f;      // [-1, 1]; negative turns left
  float throttle = 0.0f;   // [0, 1]
  float brake = 0.0f;      // [0, 1]; held while standing still, the car reverses
  bool handbrake = false;  // locks the back wheels
  bool park = false;       // every wheel held with full grip, no drive: a car standing still
};

}  // namespace traffic
