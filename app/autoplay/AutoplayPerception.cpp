/*
 * Rates weapons from their item data and answers sight questions by casting physics rays between
 * characters. TrackEnemies fills the list of watched enemies that the distance and sight queries
 * read through LiveEnemies, so those queries know nothing of an enemy it has not yet met. FindHero
 * likewise has to succeed before LookAtHero can give a result. Hero and enemies are held as Refs,
 * which are tested again on use because their objects can go away between calls.
 */
#include "app/autoplay/AutoplayPerception.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemType.h"
#include "packages/character/ItemTypes.h"
#include "packages/character/OrbitCamera.h"

namespace app {

using eng::Vec3;

namespace {

// A gun with an empty magazine still counts while spare rounds are carried, since a reload makes
// it fire.
bool CarriesUsable(const character::Inventory& inv, const character::ItemType& t) {
  if (inv.GetItemCount(t.name) <= 0) return false;
  if (!t.NeedsAmmo()) return true;
  return inv.LoadedAmmo(t.name) > 0 || inv.GetItemCount(t.ammo) > 0;
}

}  // namespace

character::Health* AliveHealth(eng::GameObject& o) {
  auto* h = o.GetComponentInChildren<character::Health>();
  return h && h->IsAlive() ? h : nullptr;
}

// Rockets count low because they hurt the shooter too at close range; bare hands and other
// close-range weapons lowest, because a gunman shoots back from far beyond their reach.
float WeaponScore(const character::ItemType& t) {
  // A pellet count of 0 is taken as 1, so it cannot wipe out the score. For example, 10 damage, 8
  // pellets and 1 shot a second give 80; with a range of 2 m that drops to 8. The two cuts below
  // multiply when both apply.
  float s = t.damage * static_cast<float>(std::max(1, t.pellets)) * t.fireRate;
  if (t.explosionRadius > 0) s *= 0.3f;
  if (t.range < 3.0f) s *= 0.1f;
  return s;
}

const character::ItemType* BestWeapon(const character::Inventory& inv) {
  const character::ItemType* best = nullptr;
  for (const character::ItemType& t : character::ItemTypes::Content().all()) {
    if (!t.IsWeapon() || !CarriesUsable(inv, t)) continue;
    // The strict comparison keeps the earlier item of the table on a tie. With nothing usable the
    // result is null, which callers must allow for.
    if (!best || WeaponScore(t) > WeaponScore(*best)) best = &t;
  }
  return best;
}

float HitShare(float spreadDegrees, float distance) {
  constexpr float kBodyWidth = 0.8f, kBodyHeight = 1.8f;  // metres: what a shot at the chest can meet
  if (spreadDegrees <= 0) return 1;
  // The spread is the angle from the middle of the cone to its edge, so r is the radius of the
  // disc at that distance. At 3 degrees and 20 m, r is about 1.05 m, the body covers 0.8 x 1.8 =
  // 1.44 of 3.45 square metres, and the share is about 0.42.
  float r = distance * std::tan(spreadDegrees * eng::kDeg2Rad);
  // Keeps the division below away from zero when the target is at arm's length or nearer.
  if (r < 1e-3f) return 1;
  float covered = std::min(kBodyWidth, 2 * r) * std::min(kBodyHeight, 2 * r);
  // The covered part is a rectangle, which for a small disc is larger than the disc itself (4 r²
  // against 3.14 r²), hence the cap at 1.
  return std::min(1.0f, covered / (eng::kPi * r * r));
}

float WeaponScoreAt(const character::ItemType& t, float distance) {
  return distance > t.range ? 0.0f : WeaponScore(t) * HitShare(t.spread, distance);
}

const character::ItemType* BestWeaponAt(const character::Inventory& inv, float distance, const std::string& inHand) {
  const character::ItemType* best = nullptr;
  float bestScore = 0;
  for (const character::ItemType& t : character::ItemTypes::Content().all()) {
    if (!t.IsWeapon() || !CarriesUsable(inv, t)) continue;
    // A weapon in hand scoring 100 counts as 125, so a rival at 120 does not replace it but one at
    // 130 does.
    float score = WeaponScoreAt(t, distance) * (t.name == inHand ? 1.25f : 1.0f);
    // Starting from 0 with a strict comparison leaves out weapons that score 0 for being out of
    // range.
    if (score > bestScore) best = &t, bestScore = score;
  }
  return best ? best : BestWeapon(inv);
}

void AutoplayPerception::Forget() {
  hero_.Reset();
  enemiesAlive_.clear();
}

void AutoplayPerception::FindHero(eng::Scene& scene) {
  if (hero_) return;
  auto players = scene.FindGameObjectsWithTag("Player");
  if (!players.empty()) hero_ = players.front();
}

int AutoplayPerception::TrackEnemies(eng::Scene& scene) {
  for (eng::GameObject* e : scene.FindGameObjectsWithTag("Enemy")) {
    auto* h = e->GetComponentInChildren<character::Health>();
    // Only living enemies enter the map, so a body that keeps its tag is not added again and
    // counted twice.
    if (h && h->IsAlive() && !enemiesAlive_.count(h)) enemiesAlive_[h] = eng::Ref<character::Health>(h);
  }
  int died = 0;
  for (auto it = enemiesAlive_.begin(); it != enemiesAlive_.end();) {
    character::Health* h = it->second.Get();
    if (h && h->IsAlive()) {
      ++it;
      continue;
    }
    if (h) ++died;  // else removed without dying (the level cleared for a continue)
    // erase returns the following entry, which keeps the loop valid while it removes.
    it = enemiesAlive_.erase(it);
  }
  return died;
}

std::optional<HeroSight> AutoplayPerception::LookAtHero() const {
  HeroSight s;
  s.hero = hero_.Get();
  if (!s.hero) return std::nullopt;
  s.cam = s.hero->GetComponentInChildren<character::OrbitCamera>();
  s.inv = s.hero->GetComponent<character::Inventory>();
  s.health = s.hero->GetComponent<character::Health>();
  if (!s.cam || !s.inv || !s.health) return std::nullopt;
  s.pos = s.hero->transform().position();
  s.eye = s.cam->aimOrigin();
  // fightWith starts as the overall best, a usable default until a target's distance is known.
  s.best = s.fightWith = BestWeapon(*s.inv);
  s.armed = s.best && s.best->name != s.inv->bareHands;
  return s;
}

std::vector<character::Health*> AutoplayPerception::LiveEnemies() const {
  std::vector<character::Health*> live;
  // An enemy can die or vanish after the last TrackEnemies, so each entry is checked again here.
  for (auto& [key, ref] : enemiesAlive_)
    if (character::Health* h = ref.Get(); h && h->IsAlive()) live.push_back(h);
  return live;
}

float AutoplayPerception::NearestEnemyDistance(const Vec3& from) const {
  float nearest = 1e9f;
  for (character::Health* h : LiveEnemies()) nearest = std::min(nearest, Distance(from, h->transform().position()));
  return nearest;
}

bool AutoplayPerception::ArmouredEnemyAlive() const {
  for (character::Health* h : LiveEnemies())
    if (h->ShieldAmount() > 0) return true;
  return false;
}

bool FightsHandToHand(const eng::GameObject& enemy) {
  const auto* inv = enemy.GetComponentInChildren<character::Inventory>();
  const character::ItemType* held = inv ? inv->EquippedType() : nullptr;
  return held && held->action == character::WeaponAction::Melee && held->name != inv->bareHands;
}

int AutoplayPerception::EnemiesSeeingHero(const Vec3& pos, float within) const {
  int seeing = 0;
  // The distance test comes first and spares the ray for enemies too far off.
  for (character::Health* h : LiveEnemies())
    if (Distance(pos, h->transform().position()) < within && SeesPoint(h->gameObject(), pos + Vec3{0, 1.4f, 0}))
      ++seeing;
  return seeing;
}

bool AutoplayPerception::HiddenFromEnemies(const Vec3& point) const {
  for (character::Health* h : LiveEnemies())
    if (SeesPoint(h->gameObject(), point)) return false;
  return true;
}

bool AutoplayPerception::InSight(const Vec3& eye, eng::GameObject& enemy) const {
  Vec3 chest = enemy.transform().position() + Vec3{0, kChestHeight, 0};
  Vec3 to = chest - eye;
  float d = to.Length();
  if (d < 0.01f) return true;
  eng::RaycastHit hit;
  // The hero is passed over so his own body does not block the ray, which runs 0.5 m beyond the
  // chest point. Meeting nothing counts as a clear view.
  if (!eng::Physics::RaycastPast(hero_.Get(), eye, to / d, hit, d + 0.5f)) return true;
  auto* h = hit.collider ? hit.collider->gameObject().GetComponentInParent<character::Health>() : nullptr;
  // Comparing Health components lets a hit on a child collider of the enemy count as the enemy; a
  // wall has none and blocks.
  return h && h == enemy.GetComponentInChildren<character::Health>();
}

bool AutoplayPerception::SeesPoint(eng::GameObject& enemy, const Vec3& point) const {
  Vec3 eye = enemy.transform().position() + Vec3{0, 1.6f, 0};
  Vec3 to = point - eye;
  float d = to.Length();
  if (d < 0.01f) return true;
  eng::RaycastHit hit;
  // The ray ends at the point, so whatever stands behind it does not matter.
  if (!eng::Physics::RaycastPast(&enemy, eye, to / d, hit, d)) return true;
  eng::GameObject* hero = hero_.Get();
  return hero && hit.collider &&
         hit.collider->gameObject().GetComponentInParent<character::Health>() ==
             hero->GetComponent<character::Health>();
}

}  // namespace app
