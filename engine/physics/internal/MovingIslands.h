#pragma once
// Bullet's island manager walks every collision object of the world twice a step to number the
// ones that move, and a city holds thousands that never do. This one numbers the same objects
// in the same order (their places in the world's array) from the world's list of those that
// can move, so the islands, and with them the order of solving, are the ones Bullet finds.
// Static objects keep what they were made with: no island (-1), no solver body (below 0).
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace eng {

class MovingIslands : public btSimulationIslandManager {
 public:
  // `mayMove`: every object in the world that is not static for good (the rigid bodies, and any
  // other that was not static when it was added); the world keeps it.
  explicit MovingIslands(const std::vector<btCollisionObject*>& mayMove) : mayMove_(mayMove) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;

 private:
  const std::vector<btCollisionObject*>& mayMove_;
  std::vector<btCollisionObject*> inOrder_;  // this step's, by place in the world's array
};

}  // namespace eng
