// The bot's weapon at a distance, with the game's own weapons (items/items.json): a rifle's spread
// lands fewer of its rounds the farther the target stands, so past a street's width the sniper
// rifle does more harm, and close in the rifle does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay/AutoplayPerception.h"
#include "packages/character/ItemTypes.h"
#include "support/GameContentFixture.h"

namespace {

class AutoplayWeaponTest : public testsupport::GameContentTest {
 protected:
  const character::ItemType& Weapon(const std::string& name) {
    const character::ItemType* t = character::ItemTypes::Content().Find(name);
    if (!t) ADD_FAILURE() << "no weapon " << name;
    return *t;
  }
};

TEST_F(AutoplayWeaponTest, TheSpreadLandsFewerShotsFartherOff) {
  EXPECT_EQ(app::HitShare(0, 200), 1.0f) << "a weapon with no spread lands every shot it aims";
  EXPECT_EQ(app::HitShare(2.5f, 5), 1.0f) << "close in the whole scatter meets the body";
  float previous = 1;
  for (float d : {15.0f, 25.0f, 40.0f, 70.0f}) {
    float share = app::HitShare(2.5f, d);
    EXPECT_LT(share, previous) << d << " m";
    EXPECT_GT(share, 0.0f) << d << " m";
    previous = share;
  }
}

TEST_F(AutoplayWeaponTest, TheSniperRifleBeatsTheRifleAcrossTheStreetAndNotCloseIn) {
  struct Case {
    float distance;
    std::string better, worse;
  };
  const std::vector<Case> cases = {
      {8, "AssaultRifle", "SniperRifle"},
      {30, "SniperRifle", "AssaultRifle"},
      {45, "SniperRifle", "AssaultRifle"},
      {30, "AssaultRifle", "Shotgun"},  // beyond the shotgun's 25 m it does nothing
  };
  for (const Case& c : cases)
    EXPECT_GT(app::WeaponScoreAt(Weapon(c.better), c.distance), app::WeaponScoreAt(Weapon(c.worse), c.distance))
        << c.better << " over " << c.worse << " at " << c.distance << " m";
  EXPECT_EQ(app::WeaponScoreAt(Weapon("Pistol"), 61), 0.0f) << "out of its range";
}

}  // namespace
