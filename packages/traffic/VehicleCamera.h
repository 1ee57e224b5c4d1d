#pragma once
// The car chase camera: sits on a camera object and follows the car the hero drives from
// behind and above, smoothly, kept out of walls. Besides the chase view it can jump to fixed
// views that the car carries (a bonnet view, a cab view: transforms on the car), cycled with
// the C key or NextView(). Enabled while the hero drives; disabled it neither moves nor draws,
// because it switches the engine camera on its own object along with itself.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace traffic {

class VehicleCamera : public eng::Component {
 public:
  eng::Ref<eng::GameObject> target;  // the car followed (its root object)
  float distance = 5.0f;             // world units from the pivot back to the camera
  float height = 1.0f;               // world units from the car's origin up to the pivot
  float angle = 20.0f;               // degrees the camera rises above the car's heading, seen from the pivot
  std::vector<eng::Ref<eng::GameObject>> switchViews;  // fixed views on the car, in cycling order
  float followSharpness = 10.0f;                       // 1/s: how fast the camera catches up with the car
  float turnSharpness = 4.0f;                          // 1/s: how fast the view swings round behind the car's heading
  float wallClearance = 0.3f;                          // world units kept between the camera and what it would sit in

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Sets the height of the pivot above the car (world units).
  void SetHeight(float newHeight);
  // Chase view, then each switch view in turn, then the chase view again.
  void NextView();
  // The car it follows while it is on; null while the hero is on foot. Whoever asks who drives
  // asks this.
  eng::GameObject* followed() const { return isActiveAndEnabled() ? target.Get() : nullptr; }
  // -1 for the chase view, else the index into switchViews.
  int currentView() const { return currentView_; }
  // Puts the camera where it wants to be now, with no easing (after a target change).
  void Snap();

 private:
  void SyncEngineCamera(bool on);
  void Place(float dt, bool snap);

  int currentView_ = -1;
  float yaw_ = 0;  // degrees, world: the heading the chase view looks along
  eng::Vec3 position_;
  bool placed_ = false;
  eng::GameObject* placedFor_ = nullptr;  // the target the last placement followed
};

}  // namespace traffic
