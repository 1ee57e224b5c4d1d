#include "game/vehicles/VehicleImpacts.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/population/InteractableObject.h"
#include "packages/character/Health.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/VehicleControl.h"

namespace game {

ENG_REGISTER_COMPONENT(VehicleImpacts, "VehicleImpacts") {}

void VehicleImpacts::Start() {
  auto* control = gameObject().GetComponent<traffic::VehicleControl>();
  if (!control) return;
  listener_ = control->AddImpactListener([this](traffic::VehicleControl& car, const traffic::VehicleImpact& impact) {
    if (!isActiveAndEnabled()) return;
    OnImpact(car, *impact.collision.gameObject, velocityBeforeStep_, impact.collision.relativeVelocity);
  });
}

void VehicleImpacts::OnDestroy() {
  if (listener_ == 0) return;
  if (auto* control = gameObject().GetComponent<traffic::VehicleControl>()) control->RemoveImpactListener(listener_);
}

// The hit is reported after the step that brought the bodies together, when the contact has
// already slowed the car: the rules judge the car by its velocity going into that step.
void VehicleImpacts::FixedUpdate() {
  if (auto* body = gameObject().GetComponent<eng::Rigidbody>()) {
    velocityBeforeStep_ = body->velocity();
    spinBeforeStep_ = body->angularVelocity();
  }
}

// The hit is reported once the car already sits in the prop, which only then gets its body:
// left to the solver it would be squeezed out sideways at walking pace. It leaves as a struck
// object does, ahead of the car and upward.
void VehicleImpacts::Launch(eng::GameObject& prop, const eng::Vec3& carVelocity) {
  auto* body = prop.GetComponent<eng::Rigidbody>();
  float s = carVelocity.Length();
  if (!body || body->isKinematic || s < 0.5f) return;
  eng::Vec3 kick = carVelocity * kPropLaunchShare + eng::Vec3{0, s * kPropLaunchLift, 0};
  if (body->velocity().Length() < kick.Length()) body->SetVelocity(kick);
  body->SetAngularVelocity(eng::Cross(eng::Vec3::Up(), carVelocity) * 0.6f);  // tumbles forward
}

// The step that reported the hit met the prop while it still stood fixed, and the solver stopped
// the car as if at a wall. A prop is light: the car goes on as it came, less the momentum the
// prop carries away.
void VehicleImpacts::PloughOn(eng::GameObject& prop, const eng::Vec3& carVelocity) {
  auto* body = gameObject().GetComponent<eng::Rigidbody>();
  auto* propBody = prop.GetComponent<eng::Rigidbody>();
  if (!body || body->isKinematic || !propBody) return;
  float m = std::max(propBody->mass, 0.0f) * kPropLaunchShare;
  float keep = body->mass / (body->mass + m);
  body->SetVelocity(carVelocity * keep);
  body->SetAngularVelocity(spinBeforeStep_);
}

void VehicleImpacts::OnImpact(traffic::VehicleControl& car, eng::GameObject& touched, const eng::Vec3& carVelocity,
                              const eng::Vec3& relativeVelocity) {
  float s = carVelocity.Length();
  eng::GameObject& root = touched.transform().root().gameObject();

  if (root.CompareTag("Enemy")) {
    if (s > kTakedownSpeed)
      if (auto* health = root.GetComponent<character::Health>())
        health->Takedown(s, touched.transform().position(), carVelocity / s * kTakedownForce, &gameObject());
    return;
  }

  auto* ai = gameObject().GetComponent<traffic::AIVehicle>();
  if (touched.CompareTag("Interactable") && ai && ai->vehicleStatus == traffic::VehicleStatus::Player) {
    auto* prop = touched.GetComponent<InteractableObject>();
    if (prop) prop->SetEnabled(true);
    else prop = touched.AddComponent<InteractableObject>();
    prop->Interact();
    Launch(touched, carVelocity);
    PloughOn(touched, carVelocity);
    return;
  }

  if (auto* other = root.GetComponent<traffic::VehicleControl>(); other && other != &car) {
    other->skidAmount = std::clamp(relativeVelocity.Length(), 0.0f, 10.0f);
    if (auto* body = gameObject().GetComponent<eng::Rigidbody>()) {
      eng::Vec3 w = body->angularVelocity();
      body->SetAngularVelocity({-0.5f * w.x, 0.5f * w.y, -0.5f * w.z});
      eng::Vec3 v = body->velocity();
      body->SetVelocity({v.x, 0.5f * v.y, v.z});
    }
  }
}

}  // namespace game
