#pragma once
// An agent that walks the navigation mesh (Detour crowd): paths, avoidance of other agents and
// obstacles, speed and acceleration limits. It moves and turns its object unless told not to;
// then the game moves the object and the agent follows it.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class NavMeshSystem;

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;             // metres per second
  float acceleration = 8.0f;      // metres per second squared
  float angularSpeed = 120.0f;    // degrees per second, when it turns its object
  float stoppingDistance = 0.0f;  // world units: the agent stops this close to its destination
  float radius = 0.5f;
  float height = 2.0f;
  int areaMask = -1;           // areas it may walk on (bit i allows area i)
  bool updatePosition = true;  // the agent moves its object
  bool updateRotation = true;  // the agent turns its object towards where it walks

  // Asks for a path to the mesh point nearest `target`; false when the agent is off the mesh
  // or the target is nowhere near the mesh.
  bool SetDestination(const Vec3& target);
  Vec3 destination() const { return destination_; }
  void ResetPath();
  // Moves the agent (and its object) to the mesh point nearest `position`; false when none.
  bool Warp(const Vec3& position);

  bool pathPending() const;
  bool hasPath() const;
  // Along the path to the destination; 0 with no destination, +inf while the path is pending.
  float remainingDistance() const;
  Vec3 desiredVelocity() const;
  Vec3 velocity() const;
  Vec3 nextPosition() const;  // where the agent stands on the mesh
  bool isOnNavMesh() const;
  bool isStopped = false;  // stands still but keeps its path
  void SetUpdatePosition(bool update) { updatePosition = update; }
  void SetUpdateRotation(bool update) { updateRotation = update; }

  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshAgent() override;

 private:
  friend class NavMeshSystem;
  NavMeshSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  int filterSlot_ = 0;
  Vec3 destination_;
  Vec3 lastWritten_;
  bool hasDestination_ = false;
  bool arrived_ = false;
  float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
  bool appliedStopped_ = false;
};

}  // namespace eng
