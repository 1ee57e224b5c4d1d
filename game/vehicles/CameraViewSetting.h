#pragma once
// A car's settings for the chase camera: the car's own view points (a bonnet view, a cab view)
// and where the chase view sits behind it.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

struct CameraViewSetting {
  std::vector<eng::Ref<eng::GameObject>> cameraViews;  // view points on the car, in cycling order
  float distance = 5.0f;                               // world units from the pivot back to the camera
  float height = 1.0f;                                 // world units from the car's origin up to the pivot
  float Angle = 20.0f;                                 // degrees the camera rises above the car's heading
};

}  // namespace game
