/*
 * Numbers the movable objects in two passes: the first sorts and tags them and unites those in
 * contact, the second walks the same sorted list to write back each one's island.
 */
#include "engine/physics/internal/MovingIslands.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace eng {

void MovingIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  inOrder_.assign(mayMove_.begin(), mayMove_.end());
  std::sort(inOrder_.begin(), inOrder_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
  int index = 0;
  for (btCollisionObject* o : inOrder_) {
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1);
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void MovingIslands::storeIslandActivationState(btCollisionWorld*) {
  int index = 0;
  for (btCollisionObject* o : inOrder_) {
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(getUnionFind().find(index));
      // Bullet reads m_sz as the object's array place when it builds islands, so no unions may
      // follow this.
      getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
      o->setCompanionId(-1);
      ++index;
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
  }
}

}  // namespace eng
