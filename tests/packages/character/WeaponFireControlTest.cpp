// Weapon timing: fire rate, magazines emptied shot by shot, reloads that take their time, and
// pellet directions inside the spread.
#include <cmath>

#include "engine/core/Content.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemTypes.h"
#include "packages/character/WeaponFireControl.h"
#include "support/GameContentFixture.h"

namespace {

using Result = character::WeaponFireControl::Result;

// The tests hand the time to the fire control as a plain number of seconds, so no frames are
// stepped and moments just before and after a limit can be chosen exactly.
class WeaponFireControlTest : public testsupport::GameContentTest {
 protected:
  // The weapon comes first: picked up bare-handed it goes in hand, and the rounds that follow then
  // load its empty magazine.
  character::Inventory* MakeGunner(const char* weapon, const char* ammo, int rounds) {
    eng::GameObject* g = NewScene().CreateGameObject("Gunner");
    character::Inventory* inv = g->AddComponent<character::Inventory>();
    inv->Pickup(weapon, 1);
    inv->Pickup(ammo, rounds);
    return inv;
  }
  // The name must exist in the content, since the result of Find is dereferenced directly.
  const character::ItemType& Type(const char* name) { return *character::ItemTypes::Content().Find(name); }
};

TEST_F(WeaponFireControlTest, TheFireRateSpacesShotsAndEachShotTakesARound) {
  character::Inventory* inv = MakeGunner("Pistol", "PistolBullets", 12);  // 3 shots per second
  const character::ItemType& pistol = Type("Pistol");
  character::WeaponFireControl fc;
  EXPECT_EQ(fc.TryFire(pistol, *inv, 10.0), Result::Fired);
  EXPECT_EQ(fc.TryFire(pistol, *inv, 10.2), Result::TooSoon);
  // Three shots a second are 0.333 s apart: 0.2 s after the first shot is too soon, 0.34 s is
  // enough. The refused try costs no round, so 10 of 12 remain.
  EXPECT_EQ(fc.TryFire(pistol, *inv, 10.34), Result::Fired);
  EXPECT_EQ(inv->EquippedLoadedAmmo(), 10);

  int fired = 0;  // holding the trigger for 10 s empties the magazine, then it is dry
  // Ten seconds would allow about 30 shots, so the 10 rounds left are the limit. With nothing
  // spare the result is then Empty, not Reloading.
  for (double t = 11; t < 21; t += 0.05) fired += fc.TryFire(pistol, *inv, t) == Result::Fired;
  EXPECT_EQ(fired, 10);
  EXPECT_EQ(fc.TryFire(pistol, *inv, 30), Result::Empty);
}

TEST_F(WeaponFireControlTest, AnEmptyMagazineReloadsFromSpareRoundsAfterTheReloadTime) {
  character::Inventory* inv = MakeGunner("Shotgun", "ShotgunShells", 8);  // 6 in the magazine, 2 spare
  const character::ItemType& shotgun = Type("Shotgun");                   // reload 2 s
  character::WeaponFireControl fc;
  double t = 0;
  for (int i = 0; i < 6; ++i, t += 1) ASSERT_EQ(fc.TryFire(shotgun, *inv, t), Result::Fired);
  // The loop leaves t at 6, and this try starts the reload. At 7.9 the magazine still counts 0; at
  // 8.0 the 2 spare rounds are in and one is fired at once.
  EXPECT_EQ(fc.TryFire(shotgun, *inv, t), Result::Reloading);
  EXPECT_EQ(fc.TryFire(shotgun, *inv, t + 1.9), Result::Reloading);
  EXPECT_EQ(inv->EquippedLoadedAmmo(), 0);
  EXPECT_EQ(fc.TryFire(shotgun, *inv, t + 2.0), Result::Fired);
  EXPECT_EQ(inv->EquippedLoadedAmmo(), 1);
  EXPECT_EQ(inv->EquippedSpareAmmo(), 0);
  EXPECT_FALSE(fc.StartReload(shotgun, *inv, t + 3));  // nothing spare

  character::Inventory* fists = MakeGunner("Pistol", "PistolBullets", 0);
  fists->Equip("Fist");
  character::WeaponFireControl punches;
  EXPECT_EQ(punches.TryFire(Type("Fist"), *fists, 1), Result::Fired);  // bare hands need nothing
}

TEST_F(WeaponFireControlTest, PelletsFlyWithinTheSpreadAroundTheAim) {
  const eng::Vec3 aim = eng::Vec3(1, 0.2f, 1).Normalized();
  std::vector<eng::Vec3> straight = character::ShotDirections(aim, 0, 3);
  ASSERT_EQ(straight.size(), 3u);
  for (const eng::Vec3& d : straight) EXPECT_NEAR(eng::Dot(d, aim), 1, 1e-5f);

  std::vector<eng::Vec3> pellets = character::ShotDirections(aim, 7, 200);
  ASSERT_EQ(pellets.size(), 200u);
  float widest = 0;
  for (const eng::Vec3& d : pellets) {
    EXPECT_NEAR(d.Length(), 1, 1e-4f);
    // Rounding can push the dot product slightly above 1, where acos gives NaN, so it is capped
    // first.
    widest = std::max(widest, std::acos(std::min(1.0f, eng::Dot(d, aim))) * 180.0f / 3.14159265f);
  }
  // The spread is the largest angle from the aim itself, not the full width of the cone; the extra
  // 0.01 allows for rounding.
  EXPECT_LE(widest, 7.01f);
  EXPECT_GT(widest, 3.0f);                                                 // they do spread
  EXPECT_EQ(character::ShotDirections(eng::Vec3::Up(), 5, 1).size(), 1u);  // straight up works too
}

}  // namespace
