#include "packages/traffic/AIVehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "packages/traffic/JunctionController.h"
#include "packages/traffic/TrafficNode.h"
#include "packages/traffic/VehicleControl.h"

namespace traffic {
namespace {

constexpr float kComfortBrake = 4.0f;   // metres per second squared the driver plans to stop with
constexpr float kSharpTurn = 0.5f;      // radians: a turn the driver slows down for
constexpr float kLeaveJunction = 7.5f;  // world units from a held junction's centre before letting go
constexpr float kReverseTime = 1.5f;    // seconds a stuck driver backs off
constexpr int kRecoveriesBeforeReset = 3;
constexpr float kLookSideMargin = 0.25f;   // world units the look-ahead reaches beyond each side of the car
constexpr float kLookHalfHeight = 0.5f;    // half the look-ahead slab's height
constexpr float kLookHalfDepth = 0.2f;     // half the slab's depth along the way
constexpr float kLookRaise = 0.25f;        // the slab's centre above the sensor point: it spans knee to chest
constexpr float kLookStartInside = 0.6f;   // the sweep starts this far back, inside the car's own body

eng::Vec3 RightOf(const eng::Vec3& d) { return {d.z, 0, -d.x}; }
float Cross2(const eng::Vec3& a, const eng::Vec3& b) { return a.x * b.z - a.z * b.x; }
eng::Vec3 PositionOf(const eng::GameObject& o) { return o.transform().position(); }

JunctionController* JunctionOf(const eng::GameObject* o) { return o ? o->GetComponent<JunctionController>() : nullptr; }
bool IsJunction(const eng::GameObject* o) { return JunctionOf(o) != nullptr; }

bool Watched(const eng::Collider& c) {
  const eng::GameObject& g = c.gameObject();
  const eng::GameObject& root = c.transform().root().gameObject();
  for (const char* tag : {"Vehicle", "Human", "Player", "Enemy"})
    if (g.CompareTag(tag) || root.CompareTag(tag)) return true;
  return false;
}

bool IsVehicle(const eng::Collider& c) {
  return c.gameObject().CompareTag("Vehicle") || c.transform().root().gameObject().CompareTag("Vehicle");
}

}  // namespace

float AIVehicle::engineRPM() const {
  if (vehicleStatus == VehicleStatus::EmptyOff) return 0;
  VehicleControl* c = control_.Get();
  return c ? c->motorRPM() : 0.0f;
}

void AIVehicle::Awake() { control_ = gameObject().GetComponent<VehicleControl>(); }

void AIVehicle::OnDisable() { ReleaseJunctions(true); }
void AIVehicle::OnDestroy() { ReleaseJunctions(true); }

void AIVehicle::FixedUpdate() {
  if (!control_) control_ = gameObject().GetComponent<VehicleControl>();
  VehicleControl* control = control_.Get();
  if (!control) return;
  switch (vehicleStatus) {
    case VehicleStatus::AI:
      if (waitFor_ > 0) {
        waitFor_ -= eng::Time::fixedDeltaTime();
        DriveInput hold;
        if (control->speed() > 0.5f) hold.brake = 1.0f;
        else hold.park = true;
        control->SetDriveInput(hold);
        stuckFor_ = 0;
        break;
      }
      Drive(*control);
      break;
    case VehicleStatus::Player:
      ReleaseJunctions(true);
      break;  // the hero's controls drive
    case VehicleStatus::EmptyOn:
      Park(*control, true);
      break;
    case VehicleStatus::EmptyOff:
      Park(*control, false);
      break;
  }
}

void AIVehicle::WaitFor(float seconds) { waitFor_ = std::max(waitFor_, seconds); }

// Standing still: every wheel held, so a parked car is not spun round by someone leaning on it.
void AIVehicle::Park(VehicleControl& control, bool) {
  ReleaseJunctions(true);
  DriveInput hold;
  hold.park = true;
  control.SetDriveInput(hold);
}

// Planning ----------------------------------------------------------------------------------------

// The way on from `node` for a car arriving from `from`: along the road, or a random way out of
// a junction other than the one it came by (back the same way only at a dead end).
eng::GameObject* AIVehicle::ChooseAfter(eng::GameObject& node, eng::GameObject* from) const {
  if (auto* tn = node.GetComponent<TrafficNode>()) {
    eng::GameObject* prev = tn->previousNode.Get();
    eng::GameObject* next = tn->nextNode.Get();
    eng::GameObject* pick = nullptr;
    if (from && from == prev) pick = next;
    else if (from && from == next) pick = prev;
    else pick = travelStatus == TravelStatus::PreviousPoint ? prev : next;
    if (!pick) pick = prev ? prev : next;
    return pick;
  }
  if (auto* jc = node.GetComponent<JunctionController>()) {
    const eng::Ref<eng::GameObject>* ways[4] = {&jc->way1, &jc->way2, &jc->way3, &jc->way4};
    std::vector<eng::GameObject*> out;
    for (int i = 0; i < std::min(jc->wayCount, 4); ++i)
      if (eng::GameObject* w = ways[i]->Get(); w && w != from) out.push_back(w);
    if (out.empty()) return from;
    return out[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(out.size())))];
  }
  return nullptr;
}

float AIVehicle::LaneOffset(eng::GameObject& node) const {
  if (sideOfTravel_ == 0) return 0;
  if (auto* tn = node.GetComponent<TrafficNode>()) return tn->mode == NodeMode::TwoWay ? tn->widthDistance : 0.0f;
  if (auto* jc = node.GetComponent<JunctionController>()) {
    for (auto* w : {&jc->way1, &jc->way2, &jc->way3, &jc->way4})
      if (eng::GameObject* o = w->Get())
        if (auto* tn = o->GetComponent<TrafficNode>()) return tn->mode == NodeMode::TwoWay ? tn->widthDistance : 0.0f;
  }
  return 0;
}

// Where the car's lane passes `node` on the way from `from` to `to`: beside a road node, or where
// the lanes in and out of a junction cross (the corner of a turn).
eng::Vec3 AIVehicle::LanePoint(eng::GameObject& node, eng::GameObject* from, eng::GameObject* to) const {
  eng::Vec3 c = PositionOf(node);
  eng::Vec3 in = from ? eng::Flat(c - PositionOf(*from)).Normalized() : eng::Vec3::Zero();
  eng::Vec3 out = to ? eng::Flat(PositionOf(*to) - c).Normalized() : eng::Vec3::Zero();
  if (in == eng::Vec3::Zero()) in = out;
  if (out == eng::Vec3::Zero()) out = in;
  if (in == eng::Vec3::Zero()) return c;
  float o = LaneOffset(node) * static_cast<float>(sideOfTravel_);
  float d = eng::Dot(in, out);
  if (d > 0.99f) return c + RightOf(in) * o;
  if (d < -0.9f) return c;  // turning back at a dead end: through the middle
  eng::Vec3 p1 = c + RightOf(in) * o, p2 = c + RightOf(out) * o;
  float t = Cross2(p2 - p1, out) / Cross2(in, out);
  return p1 + in * t;
}

float AIVehicle::TurnAngleAt(eng::GameObject& node, eng::GameObject* from, eng::GameObject* to) const {
  if (!from || !to) return 0;
  eng::Vec3 in = eng::Flat(PositionOf(node) - PositionOf(*from)).Normalized();
  eng::Vec3 out = eng::Flat(PositionOf(*to) - PositionOf(node)).Normalized();
  return std::acos(eng::Clamp(eng::Dot(in, out), -1.0f, 1.0f));
}

// The side of the node line (previous towards next) that keeps the car on its side of its way.
void AIVehicle::UpdateLaneSide(eng::GameObject& from, eng::GameObject& to) {
  TrafficNode* tn = to.GetComponent<TrafficNode>();
  if (!tn) tn = from.GetComponent<TrafficNode>();
  if (!tn || !tn->previousNode || !tn->nextNode) return;
  eng::Vec3 axis = eng::Flat(PositionOf(*tn->nextNode) - PositionOf(*tn->previousNode));
  float along = eng::Dot(eng::Flat(PositionOf(to) - PositionOf(from)), axis) >= 0 ? 1.0f : -1.0f;
  int side = sideOfTravel_ * static_cast<int>(along);
  laneSide = side > 0 ? LaneSide::Right : (side < 0 ? LaneSide::Left : LaneSide::Center);
}

void AIVehicle::Advance() {
  eng::GameObject* from = currentNode.Get();
  eng::GameObject* reached = nextNode.Get();
  if (!reached) return;
  eng::GameObject* to = afterNext_.Get();
  if (!to) to = ChooseAfter(*reached, from);
  currentNode = reached;
  nextNode = to;
  if (to) {
    afterNext_ = ChooseAfter(*to, reached);
    if (auto* tn = reached->GetComponent<TrafficNode>()) {
      if (tn->nextNode == to) travelStatus = TravelStatus::NextPoint;
      else if (tn->previousNode == to) travelStatus = TravelStatus::PreviousPoint;
    } else if (auto* tn2 = to->GetComponent<TrafficNode>()) {
      if (tn2->previousNode == reached) travelStatus = TravelStatus::NextPoint;
      else if (tn2->nextNode == reached) travelStatus = TravelStatus::PreviousPoint;
    }
    UpdateLaneSide(*reached, *to);
  }
  plannedFrom_ = currentNode;
  plannedTo_ = nextNode;
}

// A car left on a road without nodes (placed by hand in a scene) joins the nearest traffic node,
// heading the way it faces, on its left.
void AIVehicle::AttachToNearestNode() {
  eng::Scene* scene = gameObject().scene();
  if (!scene) return;
  eng::Vec3 p = transform().position();
  TrafficNode* best = nullptr;
  float bestD = std::numeric_limits<float>::infinity();
  for (TrafficNode* n : scene->FindObjectsOfType<TrafficNode>()) {
    float d = eng::Flat(PositionOf(n->gameObject()) - p).SqrLength();
    if (d < bestD && n->previousNode && n->nextNode) bestD = d, best = n;
  }
  if (!best) return;
  eng::Vec3 axis = eng::Flat(PositionOf(*best->nextNode) - PositionOf(*best->previousNode));
  bool alongNext = eng::Dot(axis, transform().forward()) >= 0;
  currentNode = &best->gameObject();
  nextNode = alongNext ? best->nextNode : best->previousNode;
  travelStatus = alongNext ? TravelStatus::NextPoint : TravelStatus::PreviousPoint;
  laneSide = alongNext ? LaneSide::Left : LaneSide::Right;
}

// A car made facing away from its next node (as the spawner makes them) turns round where it
// stands before it sets off.
void AIVehicle::FaceTravelDirection() {
  if (!nextNode || !currentNode) return;
  eng::Vec3 dir = eng::Flat(PositionOf(*nextNode) - PositionOf(*currentNode)).Normalized();
  if (dir == eng::Vec3::Zero() || eng::Dot(eng::Flat(transform().forward()), dir) > -0.2f) return;
  auto* body = gameObject().GetComponent<eng::Rigidbody>();
  if (body && body->velocity().Length() > 1.0f) return;
  eng::Quat facing = eng::Quat::LookRotation(dir);
  if (body) body->MoveRotation(facing);
  else transform().SetRotation(facing);
}

// Junction right of way -----------------------------------------------------------------------

bool AIVehicle::ReserveAhead() {
  eng::GameObject* wanted[2] = {nullptr, nullptr};
  if (IsJunction(nextNode.Get())) {
    wanted[0] = nextNode.Get();
    if (IsJunction(afterNext_.Get())) wanted[1] = afterNext_.Get();
  }
  for (eng::GameObject* j : wanted)
    if (j && !JunctionOf(j)->FreeFor(*this)) return false;
  for (int i = 0; i < 2; ++i) {
    if (!wanted[i]) continue;
    JunctionOf(wanted[i])->Hold(*this);
    if (held_[0] != wanted[i] && held_[1] != wanted[i]) (held_[0] ? held_[1] : held_[0]) = wanted[i];
  }
  return true;
}

void AIVehicle::ReleaseJunctions(bool all) {
  eng::Vec3 p = eng::Flat(transform().position());
  for (eng::Ref<eng::GameObject>& h : held_) {
    eng::GameObject* j = h.Get();
    if (!j) {
      h.Reset();
      continue;
    }
    bool stillUsing = j == currentNode.Get() || j == nextNode.Get() ||
                      (j == afterNext_.Get() && IsJunction(nextNode.Get())) ||
                      Distance(eng::Flat(PositionOf(*j)), p) < kLeaveJunction;
    if (!all && stillUsing) continue;
    if (JunctionController* jc = JunctionOf(j)) jc->Release(*this);
    h.Reset();
  }
}

// Looking ahead -------------------------------------------------------------------------------

// World units from the front bumper to the nearest car, person, enemy or the hero in the way
// towards `towards`; infinity when the way is clear. The look is a slab as wide as the car plus a
// margin on each side, swept ahead from inside the car's own body, so nobody standing anywhere
// in front of the car's width is missed, whatever the speed.
float AIVehicle::FreeDistanceAhead(const eng::Vec3& towards) const {
  eng::Scene* scene = gameObject().scene();
  auto* world = scene ? scene->GetSystem<eng::PhysicsWorld>() : nullptr;
  if (!world) return std::numeric_limits<float>::infinity();
  eng::Vec3 origin = transform().TransformPoint(sensorOrigin);
  eng::Vec3 dir = eng::Flat(towards - origin).Normalized();
  eng::Vec3 forward = eng::Flat(transform().forward()).Normalized();
  // Look between the car's heading and the way to its lane point, so a car ahead in a bend is seen.
  dir = (dir + forward).Normalized();
  if (dir == eng::Vec3::Zero()) dir = forward;
  if (dir == eng::Vec3::Zero()) return std::numeric_limits<float>::infinity();
  eng::Vec3 half{HalfWidth() + kLookSideMargin, kLookHalfHeight, kLookHalfDepth};
  eng::Vec3 from = origin - dir * kLookStartInside + eng::Vec3{0, kLookRaise, 0};
  const eng::Transform& self = transform();
  eng::RaycastHit hit;
  if (!world->ShapeCast(eng::CastShape::Box(half, eng::Quat::LookRotation(dir)), from,
                        from + dir * (sensorLength + kLookStartInside), hit, eng::kDefaultRaycastLayers, false,
                        [&self](const eng::Collider& c) { return !c.transform().IsChildOf(self) && Watched(c); }))
    return std::numeric_limits<float>::infinity();
  return std::max(0.0f, hit.distance - kLookStartInside);
}

// Half the car's width, from its body's box (the look-ahead covers it).
float AIVehicle::HalfWidth() const {
  if (auto* box = gameObject().GetComponent<eng::BoxCollider>())
    return 0.5f * std::fabs(box->size.x * transform().lossyScale().x);
  return 0.9f;
}

// Recovery ----------------------------------------------------------------------------------------

bool AIVehicle::Recovering(DriveInput& input) {
  if (reverseFor_ <= 0) return false;
  reverseFor_ -= eng::Time::fixedDeltaTime();
  input = {};
  input.brake = 1.0f;  // standing, the brake drives backwards
  input.steer = control_ ? -eng::Clamp(control_->steerAngle() / 20.0f, -1.0f, 1.0f) : 0.0f;
  return true;
}

// Flipped, the car goes on its way; stuck for good (a wreck or a wall across its lane), it turns round.
void AIVehicle::PutOnNearestNodeOutOfView(bool turnRound) {
  eng::Scene* scene = gameObject().scene();
  if (!scene) return;
  eng::Camera* cam = eng::Camera::main();
  eng::Frustum frustum{};
  if (cam) frustum = cam->frustum();
  eng::Vec3 p = transform().position();
  std::vector<std::pair<float, TrafficNode*>> nodes;
  for (TrafficNode* n : scene->FindObjectsOfType<TrafficNode>())
    if (n->previousNode && n->nextNode) nodes.emplace_back(Distance(PositionOf(n->gameObject()), p), n);
  std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [d, node] : nodes) {
    eng::Vec3 at = PositionOf(node->gameObject());
    if (cam && frustum.Test(eng::Bounds::FromCenterSize(at, {6, 4, 6})) != eng::FrustumTest::Outside) continue;
    bool taken = false;
    for (eng::Collider* c : eng::Physics::OverlapSphere(at, 4.0f))
      if (IsVehicle(*c) && !c->transform().IsChildOf(transform())) taken = true;
    if (taken) continue;
    ReleaseJunctions(true);
    bool alongNext = (travelStatus != TravelStatus::PreviousPoint) != turnRound;
    travelStatus = alongNext ? TravelStatus::NextPoint : TravelStatus::PreviousPoint;
    currentNode = &node->gameObject();
    nextNode = alongNext ? node->nextNode : node->previousNode;
    afterNext_ = ChooseAfter(*nextNode, currentNode.Get());
    plannedFrom_ = currentNode;
    plannedTo_ = nextNode;
    UpdateLaneSide(*currentNode, *nextNode);
    eng::Vec3 dir = eng::Flat(PositionOf(*nextNode) - at).Normalized();
    eng::Vec3 place = at + RightOf(dir) * (LaneOffset(node->gameObject()) * static_cast<float>(sideOfTravel_)) +
                      eng::Vec3{0, 0.5f, 0};
    auto* body = gameObject().GetComponent<eng::Rigidbody>();
    if (body) {
      body->MovePosition(place);
      body->MoveRotation(eng::Quat::LookRotation(dir));
      body->SetVelocity(eng::Vec3::Zero());
      body->SetAngularVelocity(eng::Vec3::Zero());
    } else {
      transform().SetPositionAndRotation(place, eng::Quat::LookRotation(dir));
    }
    failedRecoveries_ = 0;
    flippedFor_ = stuckFor_ = reverseFor_ = 0;
    progressPoint_ = place;
    ++recoveries_;
    return;
  }
}

// Driving -----------------------------------------------------------------------------------------

// One physics step of driving: plan the lane, pass the nodes reached, steer, choose a speed,
// recover when stuck or flipped, and work the pedals.
void AIVehicle::Drive(VehicleControl& control) {
  if (!nextNode) AttachToNearestNode();
  if (!nextNode || !currentNode) {
    Park(control, true);
    return;
  }
  PlanIfLinksChanged();
  eng::Vec3 pos = transform().position();
  eng::Vec3 forward = eng::Flat(transform().forward()).Normalized();
  if (!PassReachedNodes(pos, forward)) {
    Park(control, true);
    return;
  }
  ReleaseJunctions(false);

  DriveInput input;
  float angle = SteerTowardsAim(control, pos, forward, input);
  float want = WantedSpeed(pos, angle);
  wantSpeed_ = want;
  if (RecoverIfStuckOrFlipped(control, pos, want, input)) return;
  WorkPedals(control.speed(), want, input);
  control.SetDriveInput(input);
}

// Links set from outside (a new car, a recovery) start a new plan.
void AIVehicle::PlanIfLinksChanged() {
  if (plannedFrom_ != currentNode || plannedTo_ != nextNode) {
    ReleaseJunctions(true);
    plannedFrom_ = currentNode;
    plannedTo_ = nextNode;
    afterNext_ = ChooseAfter(*nextNode, currentNode.Get());
    sideOfTravel_ = laneSide == LaneSide::Center ? 0 : (laneSide == LaneSide::Right ? 1 : -1);
    TrafficNode* tn = currentNode->GetComponent<TrafficNode>();
    if (!tn) tn = nextNode->GetComponent<TrafficNode>();
    if (tn && tn->previousNode && tn->nextNode) {
      eng::Vec3 axis = eng::Flat(PositionOf(*tn->nextNode) - PositionOf(*tn->previousNode));
      if (eng::Dot(eng::Flat(PositionOf(*nextNode) - PositionOf(*currentNode)), axis) < 0)
        sideOfTravel_ = -sideOfTravel_;
    }
    faced_ = false;
  }
  if (!faced_) {
    FaceTravelDirection();
    faced_ = true;
    progressPoint_ = transform().position();
  }
}

// Moves on past the lane points already reached (at most two a step) and aims at the next one;
// false when the road ends.
bool AIVehicle::PassReachedNodes(const eng::Vec3& pos, const eng::Vec3& forward) {
  eng::Vec3 target = LanePoint(*nextNode, currentNode.Get(), afterNext_.Get());
  for (int i = 0; i < 2 && nextNode; ++i) {
    eng::Vec3 to = eng::Flat(target - pos);
    bool passed = eng::Dot(to, forward) < 0 && to.Length() < 2 * switchDistance;
    if (to.Length() > switchDistance && !passed) break;
    Advance();
    if (nextNode) target = LanePoint(*nextNode, currentNode.Get(), afterNext_.Get());
  }
  if (!nextNode) return false;
  aim_ = target;
  return true;
}

// Steers towards the lane point; returns the heading error in radians.
float AIVehicle::SteerTowardsAim(const VehicleControl& control, const eng::Vec3& pos, const eng::Vec3& forward,
                                 DriveInput& input) const {
  eng::Vec3 to = eng::Flat(aim_ - pos);
  float angle = std::atan2(Cross2(forward, to) * -1.0f, eng::Dot(forward, to));
  float maxSteer = std::max(control.maxSteerAngle, 1.0f) * eng::kDeg2Rad;
  input.steer = eng::Clamp(angle / maxSteer * 1.2f, -1.0f, 1.0f);
  return angle;
}

// Cruise, slower into and through turns, stopping short of a junction held by another car and
// of whatever stands ahead.
float AIVehicle::WantedSpeed(const eng::Vec3& pos, float headingError) {
  float want = cruiseSpeed;
  float toNext = Distance(eng::Flat(PositionOf(*nextNode)), eng::Flat(pos));
  if (TurnAngleAt(*nextNode, currentNode.Get(), afterNext_.Get()) > kSharpTurn && toNext < 16.0f) want = cornerSpeed;
  if (std::fabs(headingError) > 0.6f) want = cornerSpeed;
  if (IsJunction(nextNode.Get()) && toNext < junctionStopDistance + 10.0f && toNext > 5.0f && !ReserveAhead()) {
    float room = toNext - junctionStopDistance;
    want = std::min(want, room <= 0 ? 0.0f : std::sqrt(2 * kComfortBrake * room));
  }
  float free = FreeDistanceAhead(aim_);
  if (std::isfinite(free)) {
    float room = free - keepDistance;
    want = std::min(want, room <= 0 ? 0.0f : std::sqrt(2 * kComfortBrake * room));
  }
  return want;
}

// Stuck (wants to go but does not move) or flipped: backs off, or is put back on the road out of
// view. True when the recovery drove the car this step.
bool AIVehicle::RecoverIfStuckOrFlipped(VehicleControl& control, const eng::Vec3& pos, float want, DriveInput& input) {
  float dt = eng::Time::fixedDeltaTime();
  float v = control.speed();
  flippedFor_ = transform().up().y < 0.3f ? flippedFor_ + dt : 0.0f;
  if (flippedFor_ > flippedTime) {
    PutOnNearestNodeOutOfView(false);
    return true;
  }
  if (Distance(pos, progressPoint_) > 5.0f) {
    progressPoint_ = pos;
    failedRecoveries_ = 0;
    stuckFor_ = 0;
  }
  if (reverseFor_ <= 0 && want > 1.0f && std::fabs(v) < 0.4f) stuckFor_ += dt;
  else if (reverseFor_ <= 0) stuckFor_ = std::max(0.0f, stuckFor_ - dt);
  if (stuckFor_ > stuckTime) {
    stuckFor_ = 0;
    if (++failedRecoveries_ > kRecoveriesBeforeReset) {
      PutOnNearestNodeOutOfView(true);
      return true;
    }
    reverseFor_ = kReverseTime;
    ++recoveries_;
  }
  if (!Recovering(input)) return false;
  control.SetDriveInput(input);
  return true;
}

// Throttle and brake towards the wanted speed; a car that waits is held on every wheel.
void AIVehicle::WorkPedals(float speed, float want, DriveInput& input) const {
  if (want < 0.3f) {
    if (speed > 0.5f) input.brake = 1.0f;
    else input.park = true;
    return;
  }
  float err = want - speed;
  if (err > 0) input.throttle = eng::Clamp(err * 0.6f, 0.0f, 1.0f);
  else if (err < -1.0f && speed > 0.5f) input.brake = eng::Clamp(-err * 0.4f, 0.0f, 1.0f);
}

ENG_REGISTER_COMPONENT(AIVehicle, "AIVehicle") {
  c.Field("vehicleStatus", &AIVehicle::vehicleStatus);
  c.Field("laneSide", &AIVehicle::laneSide);
  c.Field("travelStatus", &AIVehicle::travelStatus);
  c.Field("currentNode", &AIVehicle::currentNode);
  c.Field("nextNode", &AIVehicle::nextNode);
  c.Field("cruiseSpeed", &AIVehicle::cruiseSpeed);
  c.Field("cornerSpeed", &AIVehicle::cornerSpeed);
  c.Field("switchDistance", &AIVehicle::switchDistance);
  c.Field("sensorLength", &AIVehicle::sensorLength);
  c.Field("keepDistance", &AIVehicle::keepDistance);
  c.Field("sensorOrigin", &AIVehicle::sensorOrigin);
  c.Field("junctionStopDistance", &AIVehicle::junctionStopDistance);
  c.Field("stuckTime", &AIVehicle::stuckTime);
  c.Field("flippedTime", &AIVehicle::flippedTime);
  c.ReadOnly("engineRPM", [](const AIVehicle& a) { return eng::Json(a.engineRPM()); });
  c.ReadOnly("recoveries", [](const AIVehicle& a) { return eng::Json(a.recoveries()); });
  c.ReadOnly("waiting", [](const AIVehicle& a) { return eng::Json(a.waiting()); });
}

}  // namespace traffic
