#pragma once
// A component that takes a driver's requests: the car's physics control implements it, so the
// on-screen and keyboard driving controls can steer whatever car the chase camera follows
// without knowing the car's classes.
#include "packages/traffic/DriveInput.h"

namespace traffic {

class DriveInputReceiver {
 public:
  virtual ~DriveInputReceiver() = default;
  // Takes effect from the next physics step; holds until the next call.
  virtual void SetDriveInput(const DriveInput& input) = 0;
};

}  // namespace traffic
