#pragma once
// The timing side of a weapon in hand, apart from what its shots hit: the fire rate, the
// magazine (through the character's Inventory) and reloading. The weapon components call
// TryFire when the trigger is pulled and trace one ray (or launch one rocket) per direction
// that ShotDirections gives; the tracing itself belongs to the physics world.
#include <vector>

#include "engine/core/Math.h"
#include "packages/character/ItemType.h"

namespace character {

class Inventory;

class WeaponFireControl {
 public:
  enum class Result {
    Fired,      // a shot left: trace it now
    TooSoon,    // the fire rate does not allow another shot yet
    Reloading,  // a reload is under way
    Empty       // no rounds in the magazine and none spare
  };

  // The trigger is pulled at `now` (seconds of scaled game time) with `weapon` in hand. An
  // empty magazine starts a reload (reloadTime seconds) when spare rounds exist.
  Result TryFire(const ItemType& weapon, Inventory& inventory, double now);
  // Starts a reload by hand; false when the magazine is full or nothing is spare.
  bool StartReload(const ItemType& weapon, Inventory& inventory, double now);
  // Completes a reload whose time has come; call every frame (TryFire calls it too).
  void Update(const ItemType& weapon, Inventory& inventory, double now);
  bool reloading() const { return reloadingUntil_ >= 0; }
  // Switching weapons cancels a reload and lets the new weapon fire at once.
  void Reset();

 private:
  double nextShotAt_ = 0;
  double reloadingUntil_ = -1;
};

// Directions of the pellets of one shot: `pellets` unit vectors within `spreadDegrees` of
// `forward` (all of them equal to forward when the spread is 0), drawn from the game's seeded
// random stream so that a run is repeatable.
std::vector<eng::Vec3> ShotDirections(const eng::Vec3& forward, float spreadDegrees, int pellets);

}  // namespace character
