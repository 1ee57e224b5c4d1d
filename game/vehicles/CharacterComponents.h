#pragma once
// The hero's parts that are switched off while he drives, as the level's hero names them.
#include "engine/core/Object.h"

namespace eng {
class Rigidbody;
class Collider;
class NavMeshObstacle;
}  // namespace eng

namespace character {
class PlayerInput;
class AnimatorMonitor;
class CharacterLocomotion;
class LocomotionHandler;
class Inventory;
class InventoryHandler;
class Footsteps;
class ItemHandler;
class CharacterIK;
class Health;
}  // namespace character

namespace game {

struct CharacterComponents {
  eng::Ref<eng::Rigidbody> myRigidbody;
  eng::Ref<eng::Collider> myCollider;
  eng::Ref<eng::NavMeshObstacle> myNavMeshObstacle;
  eng::Ref<character::PlayerInput> uInput;
  eng::Ref<character::AnimatorMonitor> monitor;
  eng::Ref<character::CharacterLocomotion> controller;
  eng::Ref<character::LocomotionHandler> controllerHandler;
  eng::Ref<character::Inventory> inventory;
  eng::Ref<character::InventoryHandler> inventoryHandler;
  eng::Ref<character::Footsteps> footsteps;
  eng::Ref<character::ItemHandler> itemHandler;
  eng::Ref<character::CharacterIK> characterIK;
  eng::Ref<character::Health> health;
};

}  // namespace game
