#pragma once
// The still colliders of one patch of the city, merged into one Bullet object. Bullet's work
// each step (activation states, kinematic states, islands) visits every object, so a city of
// thousands of static-marked buildings, kerbs and posts would cost a visit each; as children of a
// few hundred compound shapes they cost nothing until something comes near. Members share a layer,
// a kind (solid or trigger) and a surface (friction, bounciness), which Bullet keeps per object.
#include <memory>
#include <vector>

#include "engine/physics/BulletConvert.h"

namespace eng {

class Collider;

struct StaticColliderGroup {
  // Side of a patch, in world units: a block or so, so that a body near one meets
  // a short list of children and a moved member rebuilds little.
  static constexpr float kPatchSize = 24.0f;

  int layer = 0;
  bool trigger = false;
  btCompoundShape shape{true};  // with its own box tree: contacts and rays visit only nearby children
  btCollisionObject object;
  std::vector<Collider*> members;  // members[i] is the shape's child i
  bool inWorld = false;
  bool boxStale = false;  // children changed since the object's box was last set
};

}  // namespace eng
