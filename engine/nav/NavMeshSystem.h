#pragma once
// The navigation mesh of one scene, its queries and the crowd that moves its agents.
// Agents are stepped after the every-frame callbacks (LateUpdate) in scaled frame time.
#include <memory>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/nav/NavMeshAsset.h"
#include "engine/nav/NavMeshTypes.h"

class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace eng {

class NavMeshAgent;
class NavMeshObstacle;

class NavMeshSystem : public SceneSystem {
 public:
  NavMeshSystem();
  ~NavMeshSystem() override;

  // Replaces the scene's mesh (nullptr: none); agents are placed again on the new one.
  void SetNavMesh(std::shared_ptr<NavMeshAsset> asset);
  const std::shared_ptr<NavMeshAsset>& navMesh() const { return asset_; }

  bool SamplePosition(const Vec3& pos, NavMeshHit& hit, float maxDistance, int areaMask) const;
  NavMeshTriangulation CalculateTriangulation() const;
  bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) const;

  void LateUpdate() override;
  void Step(float dt);  // one crowd update of dt seconds

  // Registration by the components.
  void AddAgent(NavMeshAgent& a);
  void RemoveAgent(NavMeshAgent& a);
  void AddObstacle(NavMeshObstacle& o);
  void RemoveObstacle(NavMeshObstacle& o);

  dtCrowd* crowd() const { return crowd_; }
  dtNavMeshQuery* query() const { return query_; }
  // Crowd filter slot for an area mask (slots are shared by agents with the same mask).
  int FilterSlot(int areaMask);
  // (Re)places an agent in the crowd at its object's position.
  void PlaceAgent(NavMeshAgent& a);

 private:
  void PlaceObstacle(NavMeshObstacle& o);
  void FollowTransform(int crowdIndex, const Vec3& pos, int filterSlot);

  std::shared_ptr<NavMeshAsset> asset_;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  std::vector<int> slotMasks_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
};

}  // namespace eng
