#pragma once
// A simulated body. The colliders on its object and its children move with it; with
// `isKinematic` it is moved by its transform only and pushes dynamic bodies out of the way.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace eng {

class PhysicsWorld;
class Collider;

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1.0f;          // kilograms
  float drag = 0.0f;          // per second: speed decays by e^(-drag * t)
  float angularDrag = 0.05f;  // per second, as drag for the spin
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;  // the simulation never turns the body

  void SetKinematic(bool kinematic);
  void SetUseGravity(bool gravity);
  void SetMass(float kg);
  void SetDrag(float d);
  void SetAngularDrag(float d);
  void SetFreezeRotation(bool freeze);

  // Metres per second, world space.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  // Radians per second about each world axis.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  float speed() const { return velocity().Length(); }

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Pushes away from `position`, falling off linearly to nothing at `radius`.
  void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  Vec3 position() const;
  Quat rotation() const;
  // Puts the body at once where it is asked to be (the transform follows).
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  // Kinematic and still for two steps (one refreshed its box and contacts after the last move):
  // it leaves the per-step box refresh and the narrowphase until it moves.
  bool Resting() const { return isKinematic && inWorld_ && unmovedSteps_ >= 2; }

  // Velocity at the start of the physics step that is being reported (contact callbacks).
  Vec3 stepStartVelocity() const { return stepStartVelocity_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend struct BulletAccess;
  // The Bullet body; nullptr when the body is not in a physics world yet.
  btRigidBody* bulletBody() const { return body_.get(); }
  void ApplySettings();

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btCollisionShape> empty_;
  std::vector<Collider*> colliders_;  // child shapes by index; nullptr for a removed one
  Vec3 pendingVelocity_, pendingAngularVelocity_;
  Vec3 stepStartVelocity_;  // before the current step, for collision relative velocities
  uint32_t syncedChange_ = 0;
  int syncedLayer_ = -1;
  int unmovedSteps_ = 0;  // physics steps since its pose was last handed to Bullet
  bool dirty_ = false;
  bool inWorld_ = false;
  // Settings as last given to Bullet, so that fields written directly are noticed.
  struct Applied {
    float mass, drag, angularDrag;
    bool useGravity, isKinematic, freezeRotation;
    bool operator==(const Applied&) const = default;
  };
  Applied applied_{};
  Applied Current() const { return {mass, drag, angularDrag, useGravity, isKinematic, freezeRotation}; }
};

}  // namespace eng
