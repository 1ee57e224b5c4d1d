/*
 * Answers navigation queries through Detour and moves agents with a Detour crowd, both built by
 * SetNavMesh on the mesh that asset_ keeps alive. Components register at any time, but hold a
 * crowd index only while a crowd exists; -1 means not placed. Step sends changed settings and
 * outside moves into the crowd, updates it, then writes positions and rotations back to the
 * transforms. Agents and obstacles share the crowd, and obstacles are put back at their transforms
 * after each update.
 */
#include "engine/nav/NavMeshSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"

namespace eng {
namespace {

// Obstacles take crowd places too, so this limits agents and obstacles together.
constexpr int kMaxAgents = 1024;
constexpr float kMaxAgentRadius = 2.0f;
// Serves both as the query's node pool size and as the longest polygon path that CalculatePath can
// receive.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
constexpr float kArrivalSpeed = 0.5f;                  // slowest approach speed when braking, m/s
constexpr float kPathExtents[3] = {2.0f, 4.0f, 2.0f};  // how near the mesh path ends must lie

// The initialiser runs at program start and registers the factory; the constant itself is not read
// here.
const bool registered = RegisterSceneSystem(SceneStage::Navigation, [] { return std::make_unique<NavMeshSystem>(); });

// Detour polygon flags have 16 bits, so higher mask bits are dropped: 0x10003 becomes 0x0003.
uint16_t FlagsOf(int areaMask) { return static_cast<uint16_t>(static_cast<uint32_t>(areaMask) & 0xffffu); }

// A polygon passes if it shares at least one flag with the mask, so a mask of 0 finds nothing.
dtQueryFilter MakeFilter(int areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(FlagsOf(areaMask));
  f.setExcludeFlags(0);
  return f;
}

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

NavMeshSystem::NavMeshSystem() = default;

// Components may outlive the system; clearing their pointers keeps their later removal calls from
// reaching a destroyed object.
NavMeshSystem::~NavMeshSystem() {
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->crowdIndex_ = -1;
  }
  for (NavMeshObstacle* o : obstacles_) {
    o->system_ = nullptr;
    o->crowdIndex_ = -1;
  }
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
}

// Indices are reset first because they belong to the crowd about to go. The crowd and query are
// freed while asset_ still holds the old mesh, since both point into it. Without a usable new mesh
// the components stay registered, and a later call places them.
void NavMeshSystem::SetNavMesh(std::shared_ptr<NavMeshAsset> asset) {
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  for (NavMeshObstacle* o : obstacles_) o->crowdIndex_ = -1;
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
  crowd_ = nullptr;
  query_ = nullptr;
  slotMasks_.clear();
  asset_ = std::move(asset);
  if (!asset_ || !asset_->mesh()) return;
  query_ = dtAllocNavMeshQuery();
  crowd_ = dtAllocCrowd();
  if (dtStatusFailed(query_->init(asset_->mesh(), kMaxPathPolys)) ||
      !crowd_->init(kMaxAgents, kMaxAgentRadius, asset_->mesh())) {
    Log::Error("navigation: cannot set up queries on the navigation mesh");
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    crowd_ = nullptr;
    query_ = nullptr;
    return;
  }
  // All areas must take slot 0 before any agent is placed: FilterSlot falls back to it and
  // obstacles use it.
  FilterSlot(kNavMeshAllAreas);
  for (NavMeshAgent* a : agents_) PlaceAgent(*a);
  for (NavMeshObstacle* o : obstacles_) PlaceObstacle(*o);
}

// Compares the 16-bit flags, so masks that differ only above bit 15 share a slot. Slots are not
// given back when agents leave; only SetNavMesh clears them.
int NavMeshSystem::FilterSlot(int areaMask) {
  uint16_t flags = FlagsOf(areaMask);
  for (size_t i = 0; i < slotMasks_.size(); ++i)
    if (slotMasks_[i] == flags) return static_cast<int>(i);
  if (!crowd_ || slotMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    if (crowd_) Log::Warning("navigation: more than 16 different agent area masks; using all areas");
    return 0;
  }
  slotMasks_.push_back(flags);
  int slot = static_cast<int>(slotMasks_.size() - 1);
  *crowd_->getEditableFilter(slot) = MakeFilter(areaMask);
  return slot;
}

// Queries ---------------------------------------------------------------------------------------

bool NavMeshSystem::SamplePosition(const Vec3& pos, NavMeshHit& hit, float maxDistance, int areaMask) const {
  hit = NavMeshHit{};
  // Written as a negated comparison so that NaN is refused along with negative distances.
  if (!query_ || !(maxDistance >= 0)) return false;
  // Keeps the search box finite: an infinite maxDistance searches 10000 units each way.
  float r = std::min(maxDistance, 1e4f);
  float center[3] = {pos.x, pos.y, pos.z}, ext[3] = {r, r, r}, nearest[3];
  dtQueryFilter filter = MakeFilter(areaMask);
  dtPolyRef ref = 0;
  if (dtStatusFailed(query_->findNearestPoly(center, ext, &filter, &ref, nearest)) || !ref) return false;
  Vec3 p = V(nearest);
  float d = Distance(p, pos);
  // The search covers a box, whose corners lie beyond maxDistance. With a distance of 1, a point
  // offset by (0.9, 0, 0.9) is in the box but about 1.27 away, so it is refused.
  if (d > maxDistance) return false;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // The unchecked lookup is enough because ref has just come from a query on this same mesh.
  asset_->mesh()->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
  hit.position = p;
  hit.distance = d;
  // The area becomes a mask bit that can be passed back as areaMask: area 3 gives 8.
  hit.mask = 1 << poly->getArea();
  hit.hit = true;
  return true;
}

NavMeshTriangulation NavMeshSystem::CalculateTriangulation() const {
  NavMeshTriangulation out;
  if (!asset_ || !asset_->mesh()) return out;
  const dtNavMesh* m = asset_->mesh();
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    // Tile slots that hold no tile have no header.
    if (!t || !t->header) continue;
    // Polygons number vertices within their tile. If earlier tiles gave 40 vertices, local vertex
    // 3 becomes index 43.
    int base = static_cast<int>(out.vertices.size());
    for (int v = 0; v < t->header->vertCount; ++v) out.vertices.push_back(V(&t->verts[v * 3]));
    for (int p = 0; p < t->header->polyCount; ++p) {
      const dtPoly& poly = t->polys[p];
      // Off-mesh connections are links between two points and have no surface to triangulate.
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      // Fans out from corner 0, which works because the polygons are convex. Five corners give
      // (0,1,2), (0,2,3) and (0,3,4), with one area entry per triangle.
      for (int k = 2; k < poly.vertCount; ++k) {
        out.indices.insert(out.indices.end(), {base + poly.verts[0], base + poly.verts[k - 1], base + poly.verts[k]});
        out.areas.push_back(poly.getArea());
      }
    }
  }
  return out;
}

// Snaps both ends to the mesh, finds the polygons between them, then pulls a straight line through
// those into corners. The path is reset first, so a failed call leaves no old corners behind.
bool NavMeshSystem::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) const {
  path = NavMeshPath{};
  if (!query_) return false;
  dtQueryFilter filter = MakeFilter(areaMask);
  float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z}, sa[3], sb[3];
  dtPolyRef ra = 0, rb = 0;
  query_->findNearestPoly(a, kPathExtents, &filter, &ra, sa);
  query_->findNearestPoly(b, kPathExtents, &filter, &rb, sb);
  // A ref still 0 means no polygon of the mask lies within kPathExtents of that end, 2 units
  // sideways and 4 up or down.
  if (!ra || !rb) return false;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int n = 0;
  if (dtStatusFailed(query_->findPath(ra, rb, sa, sb, &filter, polys.data(), &n, kMaxPathPolys)) || n == 0)
    return false;
  // When the goal cannot be reached, findPath still succeeds with a route to the polygon it got
  // nearest with, so the last polygon tells the two cases apart.
  bool complete = polys[n - 1] == rb;
  // Moves the end point onto the last polygon reached, so the corners end on the route instead of
  // at the unreachable goal.
  if (!complete) query_->closestPointOnPoly(polys[n - 1], sb, sb, nullptr);
  std::vector<float> corners(kMaxCorners * 3);
  int nc = 0;
  query_->findStraightPath(sa, sb, polys.data(), n, corners.data(), nullptr, nullptr, &nc, kMaxCorners, 0);
  for (int i = 0; i < nc; ++i) path.corners.push_back(V(&corners[i * 3]));
  path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return !path.corners.empty();
}

// Agents ----------------------------------------------------------------------------------------

namespace {
// Clamps the component's values to what the crowd can take; the radius may not exceed the maximum
// given to its init. The ranges grow with the radius: 0.5 gives a collision range of 6 and an
// optimisation range of 15.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, int slot) {
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  // A stopped agent stays in the crowd with its target and merely gets no speed, so it can resume.
  p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = 3;
  p.queryFilterType = static_cast<unsigned char>(slot);
  return p;
}

// Speed, acceleration and update flags stay zero, so the crowd does not steer the obstacle, while
// agents still see it as a neighbour. The zero filter type is slot 0, all areas.
dtCrowdAgentParams ObstacleParams(const NavMeshObstacle& o) {
  dtCrowdAgentParams p{};
  p.radius = std::clamp(o.radius, 0.01f, kMaxAgentRadius);
  p.height = std::max(o.height, 0.01f);
  p.collisionQueryRange = p.radius * 4.0f;
  p.pathOptimizationRange = p.radius * 4.0f;
  return p;
}
}  // namespace

// Registers the agent even when there is no crowd yet; SetNavMesh places it later. Adding it twice
// has no effect.
void NavMeshSystem::AddAgent(NavMeshAgent& a) {
  if (a.system_ == this) return;
  a.system_ = this;
  agents_.push_back(&a);
  PlaceAgent(a);
}

void NavMeshSystem::RemoveAgent(NavMeshAgent& a) {
  if (a.system_ != this) return;
  if (crowd_ && a.crowdIndex_ >= 0) crowd_->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
  a.system_ = nullptr;
}

void NavMeshSystem::AddObstacle(NavMeshObstacle& o) {
  if (o.system_ == this) return;
  o.system_ = this;
  obstacles_.push_back(&o);
  PlaceObstacle(o);
}

void NavMeshSystem::RemoveObstacle(NavMeshObstacle& o) {
  if (o.system_ != this) return;
  if (crowd_ && o.crowdIndex_ >= 0) crowd_->removeAgent(o.crowdIndex_);
  o.crowdIndex_ = -1;
  obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), &o), obstacles_.end());
  o.system_ = nullptr;
}

void NavMeshSystem::PlaceAgent(NavMeshAgent& a) {
  if (!crowd_) return;
  // Gives up the old place first; otherwise placing again would leave a second body in the crowd.
  if (a.crowdIndex_ >= 0) crowd_->removeAgent(a.crowdIndex_);
  a.filterSlot_ = FilterSlot(a.areaMask);
  dtCrowdAgentParams p = ParamsOf(a, a.filterSlot_);
  Vec3 pos = a.transform().position();
  float fp[3] = {pos.x, pos.y, pos.z};
  a.crowdIndex_ = crowd_->addAgent(fp, &p);
  if (a.crowdIndex_ < 0) {
    Log::Warning("navigation: no room for the agent on object '" + a.gameObject().name + "'");
    return;
  }
  // Remembers what was sent, so that Step updates the crowd only after a change.
  a.appliedSpeed_ = a.speed;
  a.appliedAcceleration_ = a.acceleration;
  a.appliedRadius_ = a.radius;
  a.appliedHeight_ = a.height;
  a.appliedStopped_ = a.isStopped;
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  a.lastWritten_ = V(ag->npos);
  // A new crowd agent has no target, so an unfinished destination is sent again. Off the mesh the
  // state is not walking, and this waits until Step places the agent anew.
  if (ag->state == DT_CROWDAGENT_STATE_WALKING && a.hasDestination_ && !a.arrived_) a.SetDestination(a.destination_);
}

void NavMeshSystem::PlaceObstacle(NavMeshObstacle& o) {
  if (!crowd_) return;
  if (o.crowdIndex_ >= 0) crowd_->removeAgent(o.crowdIndex_);
  dtCrowdAgentParams p = ObstacleParams(o);
  Vec3 pos = o.transform().position();
  float fp[3] = {pos.x, pos.y, pos.z};
  o.crowdIndex_ = crowd_->addAgent(fp, &p);
}

void NavMeshSystem::FollowTransform(int idx, const Vec3& pos, int slot) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
  if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  float fp[3] = {pos.x, pos.y, pos.z};
  // Slides along the mesh from the present polygon, so the result stays on the mesh even if pos
  // does not.
  ag->corridor.movePosition(fp, query_, crowd_->getFilter(slot));
  dtVcopy(ag->npos, ag->corridor.getPos());
}

void NavMeshSystem::LateUpdate() { Step(Time::deltaTime()); }

void NavMeshSystem::Step(float dt) {
  if (!crowd_ || dt <= 0) return;
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
      PlaceAgent(*a);  // it may have been moved onto the mesh since
      continue;
    }
    if (FilterSlot(a->areaMask) != a->filterSlot_) {
      a->filterSlot_ = FilterSlot(a->areaMask);
      a->appliedSpeed_ = -1;  // re-sends the parameters with the new filter below
    }
    // With updatePosition off, other code moves the object, and the crowd agent is brought along
    // once it differs from the last position seen.
    if (!a->updatePosition && Distance(a->transform().position(), a->lastWritten_) > 1e-4f)
      FollowTransform(a->crowdIndex_, a->transform().position(), a->filterSlot_);
    // Brakes ahead of the stopping distance so the agent stops there instead of coasting past.
    float speed = a->speed;
    if (a->hasDestination_ && !a->arrived_ && !a->pathPending()) {
      // Uses v = sqrt(2 * acceleration * distance). At acceleration 8 with 1 unit left the limit
      // is 4, so a speed of 3.5 is kept; with 0.25 left it falls to 2. kArrivalSpeed keeps the
      // agent from creeping at the end.
      float left = std::max(a->remainingDistance() - a->stoppingDistance, 0.0f);
      speed = std::min(a->speed, std::max(std::sqrt(2.0f * std::max(a->acceleration, 0.1f) * left), kArrivalSpeed));
    }
    if (speed != a->appliedSpeed_ || a->acceleration != a->appliedAcceleration_ || a->radius != a->appliedRadius_ ||
        a->height != a->appliedHeight_ || a->isStopped != a->appliedStopped_) {
      dtCrowdAgentParams p = ParamsOf(*a, a->filterSlot_);
      // ParamsOf knows only the full speed, so the braked one replaces it here.
      p.maxSpeed = a->isStopped ? 0.0f : std::max(speed, 0.0f);
      crowd_->updateAgentParameters(a->crowdIndex_, &p);
      a->appliedSpeed_ = speed;
      a->appliedAcceleration_ = a->acceleration;
      a->appliedRadius_ = a->radius;
      a->appliedHeight_ = a->height;
      a->appliedStopped_ = a->isStopped;
    }
  }
  // Done before the update so that agents avoid obstacles where they stand in this frame.
  for (NavMeshObstacle* o : obstacles_)
    if (o->crowdIndex_ >= 0) FollowTransform(o->crowdIndex_, o->transform().position(), 0);

  crowd_->update(dt, nullptr);

  for (NavMeshObstacle* o : obstacles_) {
    if (o->crowdIndex_ < 0) continue;
    FollowTransform(o->crowdIndex_, o->transform().position(), 0);  // obstacles are not pushed
    dtCrowdAgent* ag = crowd_->getEditableAgent(o->crowdIndex_);
    // Leftover velocity would make agents steer around an obstacle as if it were moving.
    dtVset(ag->vel, 0, 0, 0);
  }
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
    if (a->hasDestination_ && !a->arrived_ && !a->pathPending() &&
        a->remainingDistance() <= std::max(a->stoppingDistance, 0.01f)) {
      // Dropping the target and both velocities halts the agent at once instead of letting it
      // drift on. arrived_ then ends the braking and keeps PlaceAgent from sending the destination
      // again.
      crowd_->resetMoveTarget(a->crowdIndex_);
      dtCrowdAgent* stopped = crowd_->getEditableAgent(a->crowdIndex_);
      dtVset(stopped->vel, 0, 0, 0);
      dtVset(stopped->nvel, 0, 0, 0);
      a->arrived_ = true;
    }
    Vec3 pos = V(ag->npos);
    Transform& t = a->transform();
    if (a->updatePosition) t.SetPosition(pos);
    // Without updatePosition the object's own position is kept, so the next Step reacts only to
    // moves made since.
    a->lastWritten_ = a->updatePosition ? pos : t.position();
    // Height is dropped so that agents stay upright on slopes.
    Vec3 v(ag->vel[0], 0, ag->vel[2]);
    if (a->updateRotation && v.Length() > 0.05f) {
      Quat target = Quat::LookRotation(v);
      Quat current = t.rotation();
      float angle = Angle(current, target);
      float step = a->angularSpeed * dt;
      // Turns by at most step: with 90 to go and a step of 6, it covers 6/90 of the way. An angle
      // of 0 takes the first branch and avoids dividing by zero.
      t.SetRotation(angle <= step ? target : Quat::Slerp(current, target, step / angle));
    }
  }
}

}  // namespace eng
