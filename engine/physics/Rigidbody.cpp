/*
 * Carries a component's settings, velocities and forces over to its Bullet body. Enabling
 * registers it with the scene's PhysicsWorld; disabling or destruction takes it out. Outside the
 * world, velocities gather in pending fields that the getters read back; inside it, the getters
 * ask Bullet. Most setters apply settings at once unless the body is marked dirty, and the force
 * methods flush the world first so that a body just enabled can take the push.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  Scene* s = gameObject().scene();
  if (PhysicsWorld* w = s ? s->GetSystem<PhysicsWorld>() : nullptr) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::ApplySettings() {
  if (!body_) return;
  btRigidBody& b = *body_;
  bool hasShape = !colliders_.empty();
  // Both bits are cleared first, so a body that is dynamic again or has gained a collider loses
  // them; other flags stay.
  int flags =
      b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (!hasShape) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.setCollisionFlags(flags);
  if (isKinematic) {
    b.setMassProps(0, btVector3(0, 0, 0));
  } else {
    // The floor keeps a dynamic body from getting mass 0, which Bullet would treat as immovable.
    float m = mass > 1e-6f ? mass : 1e-6f;
    btVector3 inertia(0, 0, 0);
    if (hasShape) b.getCollisionShape()->calculateLocalInertia(m, inertia);
    b.setMassProps(m, inertia);
  }
  b.setAngularFactor(freezeRotation ? 0.0f : 1.0f);
  // Bullet's damping is the share of speed lost in one second, so a rate of 1 becomes 1 - e^-1 =
  // 0.632 and leaves 0.368 of the speed after a second.
  auto damping = [](float d) { return d <= 0 ? 0.0f : std::min(1.0f, 1.0f - std::exp(-d)); };
  b.setDamping(damping(drag), damping(angularDrag));
  // The flag stops the world from putting its own gravity on this body; gravity is set after the
  // mass because Bullet stores it as a force.
  b.setFlags(useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  b.setGravity(useGravity && world_ ? ToBt(world_->gravity()) : btVector3(0, 0, 0));
  b.updateInertiaTensor();
  b.setActivationState(DISABLE_DEACTIVATION);
  applied_ = Current();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic == kinematic) return;
  isKinematic = kinematic;
  // Switching either way brings the body to rest, including velocity still waiting to be applied.
  pendingVelocity_ = pendingAngularVelocity_ = Vec3::Zero();
  if (body_) {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (world_) world_->MarkBodyDirty(*this);
}

void Rigidbody::SetUseGravity(bool gravity) {
  useGravity = gravity;
  if (body_ && !dirty_) ApplySettings();
}

void Rigidbody::SetMass(float kg) {
  mass = kg;
  if (body_ && !dirty_) ApplySettings();
}

void Rigidbody::SetDrag(float d) {
  drag = d;
  if (body_ && !dirty_) ApplySettings();
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag = d;
  if (body_ && !dirty_) ApplySettings();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  freezeRotation = freeze;
  if (body_ && !dirty_) ApplySettings();
}

Vec3 Rigidbody::velocity() const {
  if (!body_ || !inWorld_) return pendingVelocity_;
  return FromBt(body_->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& v) {
  pendingVelocity_ = v;
  if (body_ && inWorld_ && !isKinematic) body_->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
  if (!body_ || !inWorld_) return pendingAngularVelocity_;
  return FromBt(body_->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  pendingAngularVelocity_ = w;
  if (body_ && inWorld_ && !isKinematic) body_->setAngularVelocity(ToBt(w));
}

namespace {
// Converts a force in the given mode to the impulse it gives over one physics step.
Vec3 ToImpulse(const Vec3& f, ForceMode mode, float mass) {
  float dt = Time::fixedDeltaTime();
  // With a step of 0.02 s and a mass of 2, an f of 100 gives 2 as Force, 100 as Impulse, 200 as
  // VelocityChange and 4 as Acceleration.
  switch (mode) {
    case ForceMode::Force:
      return f * dt;
    case ForceMode::Impulse:
      return f;
    case ForceMode::VelocityChange:
      return f * mass;
    case ForceMode::Acceleration:
      return f * (dt * mass);
  }
  return f;
}
}  // namespace

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  if (world_) world_->Flush();
  Vec3 impulse = ToImpulse(force, mode, mass);
  if (!body_ || !inWorld_) {
    pendingVelocity_ += impulse / std::max(mass, 1e-6f);
    return;
  }
  body_->applyCentralImpulse(ToBt(impulse));
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (isKinematic) return;
  if (world_) world_->Flush();
  // Unlike a force, a torque on a body outside the world is dropped.
  if (!body_ || !inWorld_) return;
  Vec3 t = torque;
  if (mode == ForceMode::Force) t = torque * Time::fixedDeltaTime();
  if (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) {
    Vec3 dw = mode == ForceMode::Acceleration ? torque * Time::fixedDeltaTime() : torque;
    // These modes change the spin directly, whatever the inertia; the angular factor is 0 under
    // freezeRotation, so nothing is added then.
    body_->setAngularVelocity(body_->getAngularVelocity() + ToBt(dw) * body_->getAngularFactor());
    return;
  }
  body_->applyTorqueImpulse(ToBt(t));
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (isKinematic) return;
  if (world_) world_->Flush();
  if (!body_ || !inWorld_) {
    // Without a Bullet pose there is no lever arm, so the push is kept as plain velocity and its
    // spin is lost.
    AddForce(force, mode);
    return;
  }
  Vec3 impulse = ToImpulse(force, mode, mass);
  btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
  body_->applyImpulse(ToBt(impulse), rel);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  Vec3 p = this->position();
  Vec3 from = position - Vec3(0, upwardsModifier, 0);
  Vec3 d = p - from;
  float dist = d.Length();
  if (radius > 0 && dist > radius) return;
  // Distance counts from the lowered source: with radius 10, a body 4 away gets 0.6 of the force.
  float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
  // At the source itself no direction exists, so the push goes straight up.
  Vec3 dir = dist > 1e-5f ? d / dist : Vec3::Up();
  AddForce(dir * (force * falloff), mode);
}

Vec3 Rigidbody::position() const {
  if (body_ && inWorld_) return FromBt(body_->getWorldTransform().getOrigin());
  return transform().position();
}

Quat Rigidbody::rotation() const {
  if (body_ && inWorld_) return FromBt(body_->getWorldTransform().getRotation());
  return transform().rotation();
}

void Rigidbody::MovePosition(const Vec3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform().SetRotation(q); }

ENG_REGISTER_COMPONENT(Rigidbody, "Rigidbody") {
  c.Field("mass", &Rigidbody::mass, eng::Within(0.01, 1e6));
  c.Field("drag", &Rigidbody::drag, eng::Within(0, 1e4));
  c.Field("angularDrag", &Rigidbody::angularDrag, eng::Within(0, 1e4));
  c.Field("useGravity", &Rigidbody::useGravity);
  c.Field("isKinematic", &Rigidbody::isKinematic);
  c.Field("freezeRotation", &Rigidbody::freezeRotation);
}

}  // namespace eng
