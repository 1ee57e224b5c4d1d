/*
 * Connects a game object to its agent in the Detour crowd, which the scene's NavMeshSystem holds.
 * Enabling adds the agent to that system, disabling or destroying removes it, and in between
 * requests and queries reach the crowd through `crowdIndex_`. That index is used only after
 * isOnNavMesh has confirmed a crowd, an index and a walking state. `hasDestination_` and
 * `arrived_` sit on top of the crowd's own target state and decide what the path queries report.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSystem.h"

namespace eng {
namespace {
// How far from the mesh a destination may lie and still be taken (snapped onto the mesh).
constexpr float kDestinationExtents[3] = {5.0f, 10.0f, 5.0f};

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }
}  // namespace

NavMeshAgent::~NavMeshAgent() {
  if (system_) system_->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() {
  Scene* s = gameObject().scene();
  if (NavMeshSystem* n = s ? s->GetSystem<NavMeshSystem>() : nullptr) n->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
  if (system_) system_->RemoveAgent(*this);
}

bool NavMeshAgent::isOnNavMesh() const {
  if (!system_ || !system_->crowd() || crowdIndex_ < 0) return false;
  return system_->crowd()->getAgent(crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  if (!isOnNavMesh()) return false;
  float p[3] = {target.x, target.y, target.z}, nearest[3];
  dtPolyRef ref = 0;
  const dtQueryFilter* filter = system_->crowd()->getFilter(filterSlot_);
  // The search box reaches 5 units each way in x and z and 10 in y. `ref` stays 0 when it holds no
  // polygon the filter accepts, so the test below looks at `ref` and not at the status.
  system_->query()->findNearestPoly(p, kDestinationExtents, filter, &ref, nearest);
  if (!ref) return false;
  if (!system_->crowd()->requestMoveTarget(crowdIndex_, ref, nearest)) return false;
  // Written only once the crowd has accepted the request, so a refused call keeps the previous
  // destination. destination() then returns the snapped point, not `target`.
  destination_ = V(nearest);
  hasDestination_ = true;
  arrived_ = false;
  return true;
}

void NavMeshAgent::ResetPath() {
  if (isOnNavMesh()) system_->crowd()->resetMoveTarget(crowdIndex_);
  hasDestination_ = false;
  arrived_ = false;
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!system_ || !system_->crowd()) return false;
  float p[3] = {position.x, position.y, position.z}, nearest[3];
  dtPolyRef ref = 0;
  system_->query()->findNearestPoly(p, system_->crowd()->getQueryExtents(), system_->crowd()->getFilter(filterSlot_),
                                    &ref, nearest);
  if (!ref) return false;
  hasDestination_ = false;
  arrived_ = false;
  // PlaceAgent is given the agent and no position, so the transform has to hold the new point
  // before the call.
  transform().SetPosition(V(nearest));
  system_->PlaceAgent(*this);
  return isOnNavMesh();
}

// A failed target is neither pending nor a path: both this and hasPath return false for it.
bool NavMeshAgent::pathPending() const {
  if (!isOnNavMesh() || !hasDestination_ || arrived_) return false;
  unsigned char s = system_->crowd()->getAgent(crowdIndex_)->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
  if (!isOnNavMesh() || !hasDestination_ || arrived_) return false;
  return system_->crowd()->getAgent(crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavMeshAgent::remainingDistance() const {
  // Tested before the mesh, so an agent without a destination reports 0 even when it is off the
  // mesh.
  if (!hasDestination_) return 0;
  if (!isOnNavMesh()) return std::numeric_limits<float>::infinity();
  if (arrived_) return Distance(nextPosition(), destination_);
  if (pathPending()) return std::numeric_limits<float>::infinity();
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return std::numeric_limits<float>::infinity();
  // Sums the legs through the corners the crowd has worked out: from (0,0,0) by (3,0,0) to (3,0,4)
  // is 3 + 4 = 7. The crowd keeps just the next few corners, so when the last one is not the
  // path's end, a straight line to the target stands for the rest and the result can be too short.
  Vec3 prev = V(ag->npos);
  float d = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    Vec3 c = V(&ag->cornerVerts[i * 3]);
    d += Distance(prev, c);
    prev = c;
  }
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
    d += Distance(prev, V(ag->corridor.getTarget()));
  return d;
}

Vec3 NavMeshAgent::desiredVelocity() const {
  if (!isOnNavMesh()) return Vec3::Zero();
  // `nvel` is the velocity wanted after avoidance; `vel`, used by velocity(), follows it within
  // the acceleration limit.
  return V(system_->crowd()->getAgent(crowdIndex_)->nvel);
}

Vec3 NavMeshAgent::velocity() const {
  if (!isOnNavMesh()) return Vec3::Zero();
  return V(system_->crowd()->getAgent(crowdIndex_)->vel);
}

Vec3 NavMeshAgent::nextPosition() const {
  if (!isOnNavMesh()) return transform().position();
  return V(system_->crowd()->getAgent(crowdIndex_)->npos);
}

ENG_REGISTER_COMPONENT(NavMeshAgent, "NavMeshAgent") {
  // The plus turns the lambda into a plain function pointer.
  c.Validate(+[](const NavMeshAgent& a, DataCheck& check) {
    check.Require(a.areaMask != 0, "areaMask", "an agent with no area to walk on never moves");
  });
  c.Field("speed", &NavMeshAgent::speed, eng::Above(0, 100));
  c.Field("acceleration", &NavMeshAgent::acceleration, eng::Above(0, 1000));
  c.Field("angularSpeed", &NavMeshAgent::angularSpeed, eng::Within(0, 100000));
  c.Field("stoppingDistance", &NavMeshAgent::stoppingDistance, eng::Within(0, 1000));
  c.Field("radius", &NavMeshAgent::radius, eng::Above(0, 100));
  c.Field("height", &NavMeshAgent::height, eng::Above(0, 100));
  c.Field("areaMask", &NavMeshAgent::areaMask);
  c.Field("updatePosition", &NavMeshAgent::updatePosition);
  c.Field("updateRotation", &NavMeshAgent::updateRotation);
  c.Field("isStopped", &NavMeshAgent::isStopped);
}

}  // namespace eng
