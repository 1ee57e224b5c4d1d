/*
 * Runs a car on Bullet's ray-cast vehicle. SetDriveInput stores the driver's request; each
 * FixedUpdate makes sure a vehicle exists for the current body, then ApplyInput picks direction
 * and gear and hands engine force, brake, steering and grip to the wheels, which the step action
 * registered with the physics world uses when it updates the vehicle. Update copies the wheel
 * poses onto the wheel objects, and collisions go to the crash sound and the impact listeners.
 * Bullet numbers only the wheels that were found, so loops over the four slots keep a separate
 * wheel index.
 */
#include "packages/traffic/VehicleControl.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "packages/traffic/WheelRaycaster.h"

namespace traffic {
namespace {

// Below this forward speed (metres per second) the brake request turns into reverse.
constexpr float kStandingSpeed = 0.5f;
constexpr float kSkidFade = 2.0f;  // per second, for skid amounts set by impacts

// Slots run front right, front left, back right, back left, as in WheelObject; the wheel loops
// rely on this order.
bool IsFront(int slot) { return slot < 2; }

}  // namespace

VehicleControl::VehicleControl() = default;
// The step action captures `this`, so it has to be unregistered before the members it uses are
// gone.
VehicleControl::~VehicleControl() { DropVehicle(); }

void VehicleControl::SetDriveInput(const DriveInput& input) {
  input_.steer = eng::Clamp(input.steer, -1.0f, 1.0f);
  input_.throttle = eng::Clamp01(input.throttle);
  input_.brake = eng::Clamp01(input.brake);
  input_.handbrake = input.handbrake;
  input_.park = input.park;
}

eng::GameObject* VehicleControl::WheelObject(int slot) const {
  switch (slot) {
    case 0:
      return carWheels.frontRight.Get();
    case 1:
      return carWheels.frontLeft.Get();
    case 2:
      return carWheels.backRight.Get();
    default:
      return carWheels.backLeft.Get();
  }
}

// Signed speed along the car's nose: negative means rolling backwards, and sideways sliding does
// not count. Zero without a vehicle.
float VehicleControl::speed() const {
  if (!vehicle_) return 0;
  return eng::Dot(eng::FromBt(vehicle_->getRigidBody()->getLinearVelocity()), transform().forward());
}

int VehicleControl::wheelsOnGround() const {
  if (!vehicle_) return 0;
  int n = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i)
    if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
  return n;
}

int VehicleControl::AddImpactListener(ImpactListener listener) {
  // The listener is stored under the current id, which is then returned and advanced, so an id is
  // not reused after a removal.
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void VehicleControl::RemoveImpactListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void VehicleControl::PlayCrashSound(float carSpeed) {
  eng::AudioSource* source = crashSound.Get();
  // A sound still playing is left alone, so a scrape with many contacts does not restart it over
  // and over.
  if (!source || source->isPlaying()) return;
  // 5 m/s plays at half volume; below 1 m/s it stays at 0.1.
  source->SetVolume(eng::Clamp(carSpeed / 10.0f, 0.1f, 1.0f));
  source->Play();
}

// Vehicle lifetime ------------------------------------------------------------------------------

// The vehicle is made on the first physics step (scene data and code set the wheel set first).
void VehicleControl::OnEnable() {}
void VehicleControl::OnDisable() { DropVehicle(); }
void VehicleControl::OnDestroy() { DropVehicle(); }

// The Rigidbody's Bullet body can be replaced (the body switched off and on again, a scene
// reload): the vehicle follows the body it finds each step.
bool VehicleControl::EnsureVehicle() {
  eng::Scene* scene = gameObject().scene();
  auto* world = scene ? scene->GetSystem<eng::PhysicsWorld>() : nullptr;
  auto* body = gameObject().GetComponent<eng::Rigidbody>();
  if (!world || !body || !body->isActiveAndEnabled()) {
    DropVehicle();
    return false;
  }
  world->Flush();
  // A vehicle bound to another world or to a replaced Bullet body is dropped and rebuilt below.
  if (vehicle_ && world == world_ && eng::DrivesBody(*vehicle_, *body)) return true;
  DropVehicle();
  return BuildVehicle(*world, *body);
}

// False while the body has no Bullet body yet.
bool VehicleControl::BuildVehicle(eng::PhysicsWorld& world, eng::Rigidbody& body) {
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = suspensionStiffness;
  tuning.m_suspensionCompression = dampingCompression;
  tuning.m_suspensionDamping = dampingRelaxation;
  tuning.m_maxSuspensionTravelCm = suspensionTravel * 100.0f;
  tuning.m_frictionSlip = grip;
  tuning.m_maxSuspensionForce = maxSuspensionForce;
  eng::Transform& car = transform();
  auto raycaster = std::make_unique<WheelRaycaster>(world, car);
  std::unique_ptr<btRaycastVehicle> vehicle = eng::MakeRaycastVehicle(body, tuning, *raycaster);
  if (!vehicle) return false;
  // Rest positions are read from the wheel objects only while none has been recorded. PlaceWheels
  // later moves those objects with suspension and steering, so a rebuild that read them again
  // would mount the wheels in the wrong place.
  if (std::find(wheelPresent_.begin(), wheelPresent_.end(), true) == wheelPresent_.end()) {
    wheelRest_.assign(4, eng::Vec3::Zero());
    wheelPresent_.assign(4, false);
    for (int slot = 0; slot < 4; ++slot)
      if (eng::GameObject* w = WheelObject(slot)) {
        wheelRest_[slot] = car.InverseTransformPoint(w->transform().position());
        wheelPresent_[slot] = true;
      }
  }

  world_ = &world;
  raycaster_ = std::move(raycaster);
  vehicle_ = std::move(vehicle);
  raycaster_->SetVehicle(vehicle_.get());
  vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  for (int slot = 0; slot < 4; ++slot) {
    // A missing wheel gets no Bullet wheel: without the front left one, slots 0, 2 and 3 become
    // indices 0, 1 and 2.
    if (!wheelPresent_[slot]) continue;
    // The mount is raised by the rest length and the wheel hangs down by the same amount, so at
    // rest length it sits where the wheel object stood.
    eng::Vec3 mount = wheelRest_[slot] + eng::Vec3{0, suspensionRestLength, 0};
    btWheelInfo& w =
        vehicle_->addWheel(eng::ToBt(mount), down, axle, suspensionRestLength, wheelRadius, tuning, IsFront(slot));
    w.m_rollInfluence = rollInfluence;
  }
  // Each step tells the wheel rays first that a new step has begun.
  step_ = world.AddStepAction([this](float dt) {
    raycaster_->NewStep();
    vehicle_->updateVehicle(dt);
  });
  return true;
}

void VehicleControl::DropVehicle() {
  // The action goes first because it uses the vehicle and the raycaster, then the vehicle, which
  // points at the raycaster. The cleared members make a second call do nothing, which matters as
  // disable, destroy and the destructor each come here.
  if (step_ && world_) world_->RemoveStepAction(step_);
  step_ = 0;
  vehicle_.reset();
  raycaster_.reset();
  world_ = nullptr;
}

// Driving ---------------------------------------------------------------------------------------

float VehicleControl::TorqueAt(float rpm) const {
  // A smooth curve: 60 % of the peak at idle, the peak at peakRPM, 75 % at maxRPM.
  if (rpm >= maxRPM) return 0;
  float t;
  if (rpm <= peakRPM) {
    // With idle 1000 and peak 4000, 2500 rpm gives x = 0.5 and 90 % of the peak torque.
    float x = eng::Clamp01((rpm - idleRPM) / std::max(peakRPM - idleRPM, 1.0f));
    t = 0.6f + 0.4f * (1 - (1 - x) * (1 - x));
  } else {
    // With peak 4000 and top 6000, 5000 rpm gives 0.9375 of the peak torque. From maxRPM on, the
    // early return has already cut it to zero.
    float x = eng::Clamp01((rpm - peakRPM) / std::max(maxRPM - peakRPM, 1.0f));
    t = 1.0f - 0.25f * x * x;
  }
  return maxTorque * t;
}

void VehicleControl::UpdateGearbox(float forwardSpeed) {
  // Wheel revs come from road speed, not from wheel spin: 10 m/s on a 0.3 m wheel is about 318
  // rpm, and a gear of 3 with a final drive of 4 makes that about 3820 at the engine.
  float wheelRPM = std::fabs(forwardSpeed) / (2 * eng::kPi * wheelRadius) * 60.0f;
  if (gear_ > 0 && !gears.empty()) {
    gear_ = std::min(gear_, static_cast<int>(gears.size()));
    float rpm = wheelRPM * gears[gear_ - 1] * finalDrive;
    // At most one shift per step. Shifting up at 5500 from ratio 3 to 2 leaves about 3667 rpm; if
    // that were under shiftDownRPM, the next step would shift straight back.
    if (rpm > shiftUpRPM && gear_ < static_cast<int>(gears.size())) ++gear_;
    else if (rpm < shiftDownRPM && gear_ > 1) --gear_;
  }
  float ratio = gear_ > 0 && !gears.empty() ? gears[gear_ - 1] : (gear_ < 0 ? reverseGear : 0.0f);
  float engineRPM = wheelRPM * ratio * finalDrive;
  // A standing car reads idle revs, where TorqueAt still gives 60 %, so it can pull away.
  rpm_ = std::max(idleRPM, engineRPM);
}

void VehicleControl::ApplyInput(float dt) {
  float v = speed();
  // Direction: throttle drives forwards; the brake brakes while rolling forwards and drives
  // backwards once the car stands (and the throttle brakes a car rolling backwards).
  bool reversing = false, braking = false;
  // Also true while already rolling backwards, so holding the brake keeps reversing.
  if (input_.brake > 0 && v <= kStandingSpeed) reversing = true;
  else if (input_.brake > 0) braking = true;
  // At -3 m/s the throttle only brakes; once the car rolls back no faster than 0.5 m/s it drives
  // forwards.
  if (input_.throttle > 0 && v < -kStandingSpeed) braking = true, reversing = false;
  // With both pedals down near standstill the throttle wins; at higher forward speed `braking` is
  // set and the brake wins.
  if (input_.throttle > 0 && !braking) reversing = false;
  // The gear has to leave reverse before UpdateGearbox, which shifts only forward gears.
  if (reversing) gear_ = -1;
  else if (gear_ <= 0) gear_ = 1;
  UpdateGearbox(v);

  float demand = reversing ? input_.brake : (braking ? 0.0f : input_.throttle);
  float ratio = gear_ > 0 && !gears.empty() ? gears[gear_ - 1] : reverseGear;
  float force = 0;
  bool overLimit = reversing ? -v > reverseSpeedLimit : v > speedLimit;
  // Total force for all driven wheels: a torque of 300 through ratios 3 and 4 on a 0.3 m wheel at
  // full pedal is 12000 N. Over the limit the force just drops to zero; the rolling brake stays
  // off too, as it needs zero demand.
  if (demand > 0 && !overLimit) force = TorqueAt(rpm_) * ratio * finalDrive / wheelRadius * demand;
  if (reversing) force = -force;

  float brakeN = 0;
  if (braking) brakeN = brakeForce * std::max(input_.brake, input_.throttle);
  else if (demand <= 0) brakeN = rollingBrake;
  if (input_.park) force = 0, brakeN = brakeForce;

  float target = input_.steer * maxSteerAngle;
  float step = steerSpeed * dt;
  // Steering eases towards its target: 100 degrees per second at 0.02 s moves it at most 2 degrees
  // a step.
  steer_ += eng::Clamp(target - steer_, -step, step);

  // The force is shared among the driven wheels that exist, so a missing one does not cost drive;
  // 12000 N over two is 6000 N each.
  int driven = 0;
  for (int slot = 0; slot < 4; ++slot)
    if (wheelPresent_[slot] && IsFront(slot) == frontWheelDrive) ++driven;
  int index = 0;
  for (int slot = 0; slot < 4; ++slot) {
    if (!wheelPresent_[slot]) continue;
    bool front = IsFront(slot);
    btWheelInfo& w = vehicle_->getWheelInfo(index);
    vehicle_->applyEngineForce(front == frontWheelDrive && driven ? force / driven : 0.0f, index);
    float wheelBrake = brakeN;
    if (!front && input_.handbrake && !input_.park) wheelBrake = std::max(wheelBrake, handbrakeForce);
    // Bullet takes the brake as the most rolling-friction impulse per step.
    vehicle_->setBrake(wheelBrake * dt, index);
    vehicle_->setSteeringValue(front ? steer_ * eng::kDeg2Rad : 0.0f, index);
    // Lower grip lets the back slide under the handbrake; it is written every step, so releasing
    // the handbrake restores it.
    w.m_frictionSlip = (!front && input_.handbrake && !input_.park) ? grip * handbrakeGrip : grip;
    ++index;
  }
}

void VehicleControl::FixedUpdate() {
  if (!EnsureVehicle()) return;
  float dt = eng::Time::fixedDeltaTime();
  ApplyInput(dt);
  if (input_.park) HoldStill();

  // Tyre slide from the last step: Bullet's skid info is 1 with full grip, less when sliding.
  float slide = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    const btWheelInfo& w = vehicle_->getWheelInfo(i);
    // Wheels in the air are left out, and the worst sliding wheel sets the amount.
    if (w.m_raycastInfo.m_isInContact) slide = std::max(slide, 1.0f - w.m_skidInfo);
  }
  // An amount set from outside fades by 0.04 per 0.02 s step, from 1 to 0 in half a second, but
  // not below the current slide.
  skidAmount = std::max(eng::Clamp01(slide), skidAmount - kSkidFade * dt);
}

// Bullet's ray-cast wheels hold a standing car badly against a slow sideways push (someone
// leaning on a corner turns it round its axles): a parked car's creep and slow turning are taken
// out each step. A real knock, above walking pace, still moves it.
void VehicleControl::HoldStill() {
  auto* body = gameObject().GetComponent<eng::Rigidbody>();
  if (!body || body->isKinematic) return;
  constexpr float kCreep = 2.0f, kSlowTurn = 0.6f, kKeep = 0.1f;
  eng::Vec3 v = body->velocity();
  // Only level motion is cut, to a tenth per step, so 1 m/s is 0.1 after one step; the vertical
  // speed stays so the suspension can settle.
  if (eng::Flat(v).Length() < kCreep) body->SetVelocity({v.x * kKeep, v.y, v.z * kKeep});
  eng::Vec3 w = body->angularVelocity();
  // Only turning about the vertical is damped, and only below 0.6 rad/s, about 34 degrees per
  // second.
  if (std::fabs(w.y) < kSlowTurn) body->SetAngularVelocity({w.x, w.y * kKeep, w.z});
}

void VehicleControl::Update() { PlaceWheels(); }

void VehicleControl::PlaceWheels() {
  if (!vehicle_) return;
  int index = 0;
  for (int slot = 0; slot < 4; ++slot) {
    // Must skip the same slots as BuildVehicle to keep index and wheel matched.
    if (!wheelPresent_[slot]) continue;
    eng::GameObject* w = WheelObject(slot);
    // Bullet's wheel pose update forgets the ground contact of the last step; keep it.
    bool contact = vehicle_->getWheelInfo(index).m_raycastInfo.m_isInContact;
    vehicle_->updateWheelTransform(index, false);
    vehicle_->getWheelInfo(index).m_raycastInfo.m_isInContact = contact;
    const btTransform& t = vehicle_->getWheelInfo(index).m_worldTransform;
    if (w) w->transform().SetPositionAndRotation(eng::FromBt(t.getOrigin()), eng::FromBt(t.getRotation()));
    ++index;
  }
}

void VehicleControl::OnCollisionEnter(const eng::Collision& collision) {
  auto* body = gameObject().GetComponent<eng::Rigidbody>();
  // Speed from the start of the step, because the hit may already have slowed the body by now.
  float carSpeed = body ? body->stepStartVelocity().Length() : 0.0f;
  PlayCrashSound(carSpeed);
  VehicleImpact impact{collision, collision.relativeVelocity.Length(), carSpeed};
  auto listeners = listeners_;  // a listener may remove itself
  for (auto& [id, listener] : listeners) listener(*this, impact);
}

ENG_REGISTER_RECORD(VehicleWheels, "VehicleWheels") {
  c.Field("frontRight", &VehicleWheels::frontRight);
  c.Field("frontLeft", &VehicleWheels::frontLeft);
  c.Field("backRight", &VehicleWheels::backRight);
  c.Field("backLeft", &VehicleWheels::backLeft);
}

namespace {
// What the fields of a car must mean together: a revving order the gearbox can follow, gears to
// drive in, and four distinct wheels below the car (without them it lies on its body).
void CheckCar(const VehicleControl& v, eng::DataCheck& check) {
  check.Require(v.gameObject().GetComponent<eng::Rigidbody>() != nullptr, "",
                "a car needs a Rigidbody on its object (its chassis)");
  check.Require(!v.gears.empty(), "gears", "a car needs at least one forward gear");
  check.Require(v.idleRPM < v.peakRPM && v.peakRPM <= v.maxRPM, "idleRPM",
                "the engine speeds must run idleRPM < peakRPM <= maxRPM, got " + eng::ShortDump(v.idleRPM) + ", " +
                    eng::ShortDump(v.peakRPM) + ", " + eng::ShortDump(v.maxRPM));
  check.Require(v.idleRPM < v.shiftDownRPM && v.shiftDownRPM < v.shiftUpRPM && v.shiftUpRPM <= v.maxRPM, "shiftUpRPM",
                "the gearbox needs idleRPM < shiftDownRPM < shiftUpRPM <= maxRPM, got " +
                    eng::ShortDump(v.shiftDownRPM) + " and " + eng::ShortDump(v.shiftUpRPM));
  const std::pair<const char*, const eng::Ref<eng::GameObject>*> wheels[] = {{"frontRight", &v.carWheels.frontRight},
                                                                             {"frontLeft", &v.carWheels.frontLeft},
                                                                             {"backRight", &v.carWheels.backRight},
                                                                             {"backLeft", &v.carWheels.backLeft}};
  const eng::Transform& car = v.transform();
  for (size_t i = 0; i < 4; ++i) {
    std::string field = std::string("carWheels.") + wheels[i].first;
    const eng::GameObject* w = wheels[i].second->Get();
    check.Require(w != nullptr, field, "a car needs four wheels; this one is not set");
    check.Require(&w->transform() != &car && w->transform().IsChildOf(car), field,
                  "a wheel must be an object below the car, got '" + w->name + "'");
    // Compares with earlier slots only, so each pair is tested once and a duplicate is reported on
    // the later wheel.
    for (size_t j = 0; j < i; ++j)
      check.Require(wheels[j].second->Get() != w, field,
                    std::string("the wheel '") + w->name + "' is also the " + wheels[j].first + " wheel");
  }
}
}  // namespace

ENG_REGISTER_COMPONENT(VehicleControl, "VehicleControl") {
  c.Validate(&CheckCar);
  c.Field("carWheels", &VehicleControl::carWheels);
  c.Field("maxTorque", &VehicleControl::maxTorque, eng::Above(0, 100000));
  c.Field("idleRPM", &VehicleControl::idleRPM, eng::Above(0, 100000));
  c.Field("peakRPM", &VehicleControl::peakRPM, eng::Above(0, 100000));
  c.Field("maxRPM", &VehicleControl::maxRPM, eng::Above(0, 100000));
  c.Field("gears", &VehicleControl::gears, eng::Above(0, 100));
  c.Field("reverseGear", &VehicleControl::reverseGear, eng::Above(0, 100));
  c.Field("finalDrive", &VehicleControl::finalDrive, eng::Above(0, 100));
  c.Field("shiftUpRPM", &VehicleControl::shiftUpRPM, eng::Above(0, 100000));
  c.Field("shiftDownRPM", &VehicleControl::shiftDownRPM, eng::Above(0, 100000));
  c.Field("frontWheelDrive", &VehicleControl::frontWheelDrive);
  c.Field("maxSteerAngle", &VehicleControl::maxSteerAngle, eng::Within(0, 80));
  c.Field("steerSpeed", &VehicleControl::steerSpeed, eng::Above(0, 10000));
  c.Field("brakeForce", &VehicleControl::brakeForce, eng::Within(0, 1e6));
  c.Field("handbrakeForce", &VehicleControl::handbrakeForce, eng::Within(0, 1e6));
  c.Field("handbrakeGrip", &VehicleControl::handbrakeGrip, eng::Within(0, 1));
  c.Field("rollingBrake", &VehicleControl::rollingBrake, eng::Within(0, 1e6));
  c.Field("speedLimit", &VehicleControl::speedLimit, eng::Above(0, 1000));
  c.Field("reverseSpeedLimit", &VehicleControl::reverseSpeedLimit, eng::Within(0, 1000));
  // Bounded away from zero because drive force and wheel revs are divided by it.
  c.Field("wheelRadius", &VehicleControl::wheelRadius, eng::Within(0.05, 5));
  c.Field("suspensionRestLength", &VehicleControl::suspensionRestLength, eng::Within(0.01, 5));
  c.Field("suspensionTravel", &VehicleControl::suspensionTravel, eng::Within(0.01, 5));
  c.Field("suspensionStiffness", &VehicleControl::suspensionStiffness, eng::Above(0, 1000));
  c.Field("dampingCompression", &VehicleControl::dampingCompression, eng::Within(0, 1000));
  c.Field("dampingRelaxation", &VehicleControl::dampingRelaxation, eng::Within(0, 1000));
  c.Field("maxSuspensionForce", &VehicleControl::maxSuspensionForce, eng::Above(0, 1e7));
  c.Field("grip", &VehicleControl::grip, eng::Above(0, 1000));
  c.Field("rollInfluence", &VehicleControl::rollInfluence, eng::Within(0, 1));
  c.Field("crashSound", &VehicleControl::crashSound);
  c.Field("skidAmount", &VehicleControl::skidAmount, eng::Within(0, 1));
  c.ReadOnly("speed", [](const VehicleControl& v) { return eng::Json(v.speed()); });
  c.ReadOnly("motorRPM", [](const VehicleControl& v) { return eng::Json(v.motorRPM()); });
  c.ReadOnly("currentGear", [](const VehicleControl& v) { return eng::Json(v.currentGear()); });
}

}  // namespace traffic
