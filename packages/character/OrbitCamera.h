#pragma once
// The hero's third-person camera: orbits a pivot above the hero's head by look input, follows
// it smoothly, and keeps out of walls, cars and posts by sweeping a ball from the pivot towards
// the wanted spot (the camera moves in at once when something is in the way and eases back out).
// It sits on the hero's camera object (tagged "MainCamera") and takes its look input from the
// player input reader of its target, so switching the reader off also stops the look.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace eng {
class GameObject;
class MeshRenderer;
}  // namespace eng

namespace character {

class OrbitCamera : public eng::Component {
 public:
  eng::Ref<eng::GameObject> target;        // the hero; empty: the nearest parent with a PlayerInput, else "Player"
  float distance = 4.2f;         // metres behind the pivot
  float minDistance = 0.6f;      // never closer than this to the pivot, even against a wall
  float pivotHeight = 1.65f;     // pivot above the target's origin (its feet)
  float shoulderOffset = 0.45f;  // pivot shifted right, so the hero does not hide the aim
  float yaw = 0;                 // degrees, world; the starting view when `alignOnStart` is off
  float pitch = 12;              // degrees, positive looks down
  float minPitch = -35;
  float maxPitch = 65;
  float followSharpness = 14;          // 1/s: how fast the pivot catches up with the hero
  float returnSharpness = 4;           // 1/s: how fast the camera eases back out from a wall
  float collisionRadius = 0.25f;       // clearance kept from walls
  bool alignOnStart = true;            // start looking the way the hero faces
  float hideTargetCloserThan = 0.85f;  // pressed this close by a wall, the hero's body is not
                                       // drawn, so the view is not filled by the inside of his head

  void Start() override;
  void Update() override;

  // Adds look input (degrees: x yaw, y pitch down).
  void Look(const eng::Vec2& deltaDegrees);
  // The ray from the camera through the screen centre (where shots go).
  eng::Vec3 aimOrigin() const;
  eng::Vec3 aimDirection() const;
  // Flat forward of the view, for camera-relative movement.
  eng::Vec3 flatForward() const;
  float currentDistance() const { return currentDistance_; }
  // Puts the camera at its wanted spot now (after a teleport of the hero).
  void Snap();

 private:
  eng::GameObject* Target();
  void Place(float dt, bool snap);
  void HideKitAround(eng::GameObject& hero, const eng::Vec3& eye);
  static constexpr float kKitClearance = 0.15f;  // metres the camera keeps from the kit it draws
  eng::Vec3 pivot_;
  eng::Vec3 viewPosition_;
  eng::Quat viewRotation_;
  float currentDistance_ = -1;
  bool placed_ = false;
  bool targetHidden_ = false;
  std::vector<eng::Ref<eng::MeshRenderer>> hiddenKit_;  // kit renderers switched off for standing in the view
};

// Draws or hides the part-built body of a character (its skinned renderers).
void SetBodyDrawn(eng::GameObject& character, bool drawn);

}  // namespace character
