/*
 * Decides whether a trigger pull becomes a shot, and scatters the pellets of one that does.
 * TryFire first lets Update finish a due reload, then checks reload, fire rate and magazine in
 * that order before it spends ammo. A negative reloadingUntil_ means that no reload is running.
 */
#include "packages/character/WeaponFireControl.h"

#include <cmath>

#include "engine/core/Random.h"
#include "packages/character/Inventory.h"

namespace character {
using namespace eng;

WeaponFireControl::Result WeaponFireControl::TryFire(const ItemType& weapon, Inventory& inventory, double now) {
  Update(weapon, inventory, now);
  if (reloading()) return Result::Reloading;
  if (now < nextShotAt_) return Result::TooSoon;
  if (weapon.NeedsAmmo() && inventory.LoadedAmmo(weapon.name) == 0) {
    // The pull that starts a reload fires nothing, even when the reload time is 0; a later pull
    // has to do it.
    return StartReload(weapon, inventory, now) ? Result::Reloading : Result::Empty;
  }
  if (!inventory.UseAmmo()) return Result::Empty;
  nextShotAt_ = now + 1.0 / static_cast<double>(weapon.fireRate > 0 ? weapon.fireRate : 1.0f);
  return Result::Fired;
}

bool WeaponFireControl::StartReload(const ItemType& weapon, Inventory& inventory, double now) {
  if (reloading() || !weapon.NeedsAmmo()) return false;
  if (inventory.LoadedAmmo(weapon.name) >= weapon.magazineSize || inventory.GetItemCount(weapon.ammo) == 0)
    return false;
  reloadingUntil_ = now + weapon.reloadTime;
  Update(weapon, inventory, now);  // a reload time of 0 completes at once
  return true;
}

void WeaponFireControl::Update(const ItemType& weapon, Inventory& inventory, double now) {
  if (!reloading() || now < reloadingUntil_) return;
  reloadingUntil_ = -1;
  inventory.Reload();
}

void WeaponFireControl::Reset() {
  nextShotAt_ = 0;
  reloadingUntil_ = -1;
}

std::vector<Vec3> ShotDirections(const Vec3& forward, float spreadDegrees, int pellets) {
  Vec3 f = forward.Length() > 1e-6f ? forward.Normalized() : Vec3::Forward();
  // Two axes across the shot, to spread the pellets in a cone around it.
  Vec3 side = std::fabs(f.y) < 0.99f ? Cross(Vec3::Up(), f).Normalized() : Vec3::Right();
  Vec3 up = Cross(f, side);
  // The cap at 89 degrees keeps the tangent finite and positive. A spread of 10 gives about 0.176,
  // so a pellet at the circle's edge leaves 10 degrees off.
  float maxTan = std::tan(std::fmin(spreadDegrees, 89.0f) * kDeg2Rad);
  std::vector<Vec3> out;
  for (int i = 0; i < (pellets > 0 ? pellets : 1); ++i) {
    if (spreadDegrees <= 0) {
      out.push_back(f);
      continue;
    }
    Vec2 d = Random::insideUnitCircle();
    out.push_back((f + side * (d.x * maxTan) + up * (d.y * maxTan)).Normalized());
  }
  return out;
}

}  // namespace character
