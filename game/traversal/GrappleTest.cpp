/*
 * Pulls its object toward a tagged surface hit by a ray from HookOrigin. TryHook only records a
 * request; Update then carries out the pull frame by frame, with gravity off and the rope redrawn,
 * until the forward probe finds something close. That ends the request, clears the rope and turns
 * gravity back on.
 */
#include "game/traversal/GrappleTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/traversal/Rope.h"

namespace game {

ENG_REGISTER_COMPONENT(GrappleTest, "GrappleTest") {
  c.Field("HookOrigin", &GrappleTest::HookOrigin);
  c.Field("TravelSpeed", &GrappleTest::TravelSpeed);
  c.Field("HookableObjectsTag", &GrappleTest::HookableObjectsTag);
  c.Field("maxDistance", &GrappleTest::maxDistance);
  c.Field("RopeOrigin", &GrappleTest::RopeOrigin);
  c.Field("playerorigin", &GrappleTest::playerorigin);
  c.Field("isHooking", &GrappleTest::isHooking);
  c.Field("objectNearby", &GrappleTest::objectNearby);
  c.ReadOnly("hook", [](const GrappleTest& g) { return eng::Json(g.hookRequested()); });
  c.Handler("TryHook", &GrappleTest::TryHook);
}

namespace {
eng::Rigidbody& BodyOf(const eng::GameObject& g) {
  auto* body = g.GetComponent<eng::Rigidbody>();
  if (!body) throw eng::MissingReferenceError("object '" + g.name + "' has no Rigidbody to pull");
  return *body;
}
}  // namespace

void GrappleTest::TryHook() { hook = true; }

void GrappleTest::Update() {
  // Probing first means an arrival seen this frame stops the pull before another step is taken.
  IsObjectnearby();
  if (hook && !objectNearby) ScanForHookableObjects();
  if (objectNearby) {
    // Runs on every frame while objectNearby is true, so a request made then is dropped at the
    // next Update.
    hook = false;
    rope::Clear(*HookOrigin);
    BodyOf(gameObject()).useGravity = true;
  }
}

void GrappleTest::IsObjectnearby() {
  const eng::Transform& probe = playerorigin->transform();
  // No tag is checked here, so the probe can report objects that are not hookable.
  if (eng::Physics::Raycast(probe.position(), probe.forward(), kProbeLength)) {
    objectNearby = true;
    eng::Log::Info("object is nearby");
  }
}

void GrappleTest::ScanForHookableObjects() {
  if (isHooking) return;
  eng::Log::Info("Checking For Garpplable object");

  const eng::Transform& origin = HookOrigin->transform();
  eng::RaycastHit hit;
  // The ray is cast again on each pulling frame, so the target point follows HookOrigin's current
  // position and direction.
  if (!eng::Physics::Raycast(origin.position(), origin.forward(), hit, maxDistance)) return;
  if (!hit.collider->gameObject().CompareTag(HookableObjectsTag)) return;

  // Gravity would otherwise drag the body off the line while its position is being stepped.
  BodyOf(gameObject()).useGravity = false;
  eng::Transform& self = transform();
  // Scaling by the frame time keeps the speed independent of frame rate: a TravelSpeed of 20 over
  // 0.02 s moves it 0.4 units.
  self.SetPosition(eng::MoveTowards(self.position(), hit.point, eng::Time::deltaTime() * TravelSpeed));

  rope::Draw(*HookOrigin, RopeOrigin->transform().position(), hit.point);
}

}  // namespace game
