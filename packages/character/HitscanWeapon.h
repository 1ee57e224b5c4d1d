#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "packages/character/WeaponBase.h"

namespace character {

// A gun whose bullets arrive at once: one ray per pellet through the physics world, with a
// tracer, a bullet hole on what is not a character, and a push on rigid bodies.
class HitscanWeapon : public WeaponBase {
 public:
  bool tracers = true;
  eng::Color tracerColor{1.0f, 0.9f, 0.55f, 0.9f};
  float tracerWidth = 0.035f;
  float tracerTime = 0.08f;  // seconds it takes to fade
  bool bulletHoles = true;
  float bulletHoleSize = 0.12f;   // world units across
  float bulletHoleLifetime = 20;  // seconds of game time

  // Where the pellets of the last shot ended (hit points, or the end of the range).
  const std::vector<eng::Vec3>& lastImpacts() const { return lastImpacts_; }

 protected:
  void Shoot(const ItemType& type, const eng::Vec3& origin, const eng::Vec3& direction, eng::GameObject& wielder) override;

 private:
  std::vector<eng::Vec3> lastImpacts_;
};

}  // namespace character
