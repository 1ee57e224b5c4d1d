#pragma once
// What the autoplay bot sees of the scene: the hero (tag Player) and what he carries, the live
// enemies (tag Enemy), and who can see whom along the physics world's rays. It only reads.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace character {
class Health;
class Inventory;
struct ItemType;
class OrbitCamera;
}  // namespace character

namespace app {

constexpr float kChestHeight = 1.2f;  // metres above a character's feet: where the bot aims and looks

// The object's Health (its own or a child's) while it is alive, else null.
character::Health* AliveHealth(eng::GameObject& o);
// How much a weapon is worth in a fight: damage per second, rockets and close-range weapons low.
float WeaponScore(const character::ItemType& t);
// Whether the enemy fights hand to hand by choice: a blade in hand, not bare fists it fell back
// on when its rounds ran out. Such an enemy runs at the hero.
bool FightsHandToHand(const eng::GameObject& enemy);
// The best weapon the inventory can fire now (bare hands when nothing else).
const character::ItemType* BestWeapon(const character::Inventory& inv);
// The share of a weapon's shots that land on a standing body `distance` metres off: its spread
// scatters them evenly over a disc, of which the body covers a part. [0, 1]
float HitShare(float spreadDegrees, float distance);
// What a weapon is worth against a target `distance` metres off: its score times the share of
// its shots that land there; nothing beyond its range.
float WeaponScoreAt(const character::ItemType& t, float distance);
// The best weapon to fight a target `distance` metres off with; the one in hand (`inHand`) keeps
// its place until another is a quarter better, so the hero does not swap at every step. Falls
// back on BestWeapon when none reaches that far.
const character::ItemType* BestWeaponAt(const character::Inventory& inv, float distance, const std::string& inHand);

// The hero as the bot reads him at the start of its turn.
struct HeroSight {
  eng::GameObject* hero = nullptr;
  character::OrbitCamera* cam = nullptr;
  character::Inventory* inv = nullptr;
  character::Health* health = nullptr;
  eng::Vec3 pos;                              // world, at his feet
  eng::Vec3 eye;                              // world: the camera's aim origin, where shots start
  const character::ItemType* best = nullptr;  // BestWeapon of his inventory
  const character::ItemType* fightWith = nullptr;  // in hand for the target: BestWeaponAt its distance
  bool armed = false;                         // the best is more than bare hands
};

class AutoplayPerception {
 public:
  // A new scene: the hero and the enemies are looked for again.
  void Forget();
  // Takes the first object tagged Player as the hero, until that one is gone.
  void FindHero(eng::Scene& scene);
  // Adds the scene's live enemies to those watched and returns how many of the watched died
  // since the last call; enemies removed without dying (a continue's reload) are dropped.
  int TrackEnemies(eng::Scene& scene);

  eng::GameObject* hero() const { return hero_.Get(); }
  // The hero with his camera, inventory and health; none while any of them is missing.
  std::optional<HeroSight> LookAtHero() const;
  // The watched enemies still alive, in a stable order.
  std::vector<character::Health*> LiveEnemies() const;
  // Metres from `from` to the nearest live enemy (1e9 with none).
  float NearestEnemyDistance(const eng::Vec3& from) const;
  // How many live enemies within `within` metres of the hero at `pos` see his upper body.
  int EnemiesSeeingHero(const eng::Vec3& pos, float within) const;
  // Whether no live enemy's eyes reach `point`.
  bool HiddenFromEnemies(const eng::Vec3& point) const;
  // Whether some live enemy still wears armour (its shield not shot away): such a one takes
  // many more rounds to bring down.
  bool ArmouredEnemyAlive() const;

  // Whether the ray from `eye` to the enemy's chest meets that enemy first.
  bool InSight(const eng::Vec3& eye, eng::GameObject& enemy) const;
  // Whether the enemy's eyes reach `point` without meeting anything else but the hero.
  bool SeesPoint(eng::GameObject& enemy, const eng::Vec3& point) const;

 private:
  eng::Ref<eng::GameObject> hero_;
  std::map<const void*, eng::Ref<character::Health>> enemiesAlive_;  // by Health, as they were last seen alive
};

}  // namespace app
