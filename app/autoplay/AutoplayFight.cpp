#include "app/autoplay/AutoplayFight.h"

#include <algorithm>
#include <cmath>

#include "app/autoplay/AutoplayControls.h"
#include "app/autoplay/AutoplayGeometry.h"
#include "app/autoplay/AutoplayPerception.h"
#include "app/autoplay/AutoplayRoute.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemType.h"
#include "packages/character/OrbitCamera.h"

namespace app {

using eng::Key;
using eng::Vec3;

namespace {
constexpr float kLongGunReach = 32.0f;  // metres: the fighting distance with a gun that reaches 60 m or more
constexpr float kRusherAlarm = 25.0f;   // metres: an enemy running at the hero this near is shot first
constexpr float kRusherRoom = 12.0f;    // metres: the hero backs away from one nearer than this
}

AutoplayFight::AutoplayFight(AutoplayPerception& perception, AutoplayControls& controls, AutoplayRoute& route,
                             uint64_t seed)
    : perception_(perception),
      controls_(controls),
      route_(route),
      rng_(static_cast<uint32_t>(seed * 2654435761u + 17)) {}

void AutoplayFight::OnSceneChanged() {
  inCover_ = false;
  coverClock_ = 0;
  target_.Reset();
}

void AutoplayFight::Tick(float dt) {
  switchClock_ += dt;
  triggerClock_ += dt;
}

void AutoplayFight::ManageWeapon(const HeroSight& hero, bool bareHands) {
  const character::Inventory& inv = *hero.inv;
  const std::string* wanted = bareHands ? &inv.bareHands : hero.fightWith ? &hero.fightWith->name : nullptr;
  if (wanted && inv.equipped() != *wanted && switchClock_ > 0.35f) {
    controls_.Tap(Key::Tab);
    switchClock_ = 0;
    return;
  }
  if (const character::ItemType* t = inv.EquippedType();
      t && t->NeedsAmmo() && inv.EquippedLoadedAmmo() == 0 && inv.EquippedSpareAmmo() > 0 && switchClock_ > 0.35f) {
    controls_.Tap(Key::T);
    switchClock_ = 0;
  }
}

// Visible enemies count as nearer, so the bot does not walk past a gunman to chase one behind
// a wall.
TargetSight AutoplayFight::ChooseTarget(const HeroSight& hero) {
  eng::GameObject* chosen = RusherInSight(hero);
  if (chosen) {
    target_ = chosen;
  } else if (eng::GameObject* current = target_.Get();
      current && AliveHealth(*current) && current->activeInHierarchy() && perception_.InSight(hero.eye, *current)) {
    chosen = current;
  } else {
    float bestCost = 1e30f;
    for (character::Health* h : perception_.LiveEnemies()) {
      if (!h->gameObject().activeInHierarchy()) continue;
      eng::GameObject* root = &h->gameObject();
      float cost = Distance(hero.pos, root->transform().position());
      if (!perception_.InSight(hero.eye, *root)) cost += 30.0f;
      if (cost < bestCost) {
        bestCost = cost;
        chosen = root;
      }
    }
    target_ = chosen;
  }
  TargetSight t;
  t.enemy = chosen;
  t.distance = chosen ? Distance(hero.pos, chosen->transform().position()) : 0;
  t.seen = chosen && perception_.InSight(hero.eye, *chosen);
  return t;
}

// The nearest enemy in sight within kRusherAlarm that fights hand to hand: it is on its way to
// strike, so it goes before any gunman.
eng::GameObject* AutoplayFight::RusherInSight(const HeroSight& hero) const {
  eng::GameObject* nearest = nullptr;
  float best = kRusherAlarm;
  for (character::Health* h : perception_.LiveEnemies()) {
    eng::GameObject& enemy = h->gameObject();
    if (!enemy.activeInHierarchy() || !FightsHandToHand(enemy)) continue;
    float d = Distance(hero.pos, enemy.transform().position());
    if (d < best && perception_.InSight(hero.eye, enemy)) {
      best = d;
      nearest = &enemy;
    }
  }
  return nearest;
}

// Each time the enemies lose and find the hero they need a moment before they fire. Cover is no
// use against an enemy running at him with a blade: he stands and shoots it.
void AutoplayFight::CheckCover(const HeroSight& hero, const TargetSight& target, float dt) {
  coverClock_ -= dt;
  if (!hero.armed || !target.enemy || coverClock_ > 0) return;
  if (FightsHandToHand(*target.enemy)) {
    inCover_ = false;
    return;
  }
  int seeing = perception_.EnemiesSeeingHero(hero.pos, 25.0f);
  bool pressed = seeing >= 2 || (seeing == 1 && hero.health->HealthAmount() < hero.health->maxHealth * 0.5f);
  if (inCover_) {
    inCover_ = false;
    coverClock_ = 2.0f;  // peek and shoot
  } else if (pressed) {
    if (std::optional<Vec3> c = FindCover(hero.pos)) {
      cover_ = *c;
      inCover_ = true;
      coverClock_ = 1.6f;
      route_.Clear();
    } else {
      coverClock_ = 1.0f;
    }
  }
}

AutoplayActivity AutoplayFight::TakeCover(const HeroSight& hero, const TargetSight& target, float dt) {
  if (Distance(Flat(hero.pos), Flat(cover_)) > 0.5f)
    route_.SteerTowards(hero.hero, hero.pos, cover_, *hero.cam, true, false);
  controls_.TurnCamera(hero.hero, *hero.cam, target.enemy->transform().position() + Vec3{0, kChestHeight, 0}, dt);
  return AutoplayActivity::TakingCover;
}

// Reach is 70 % of the weapon's range, at most 32 m with a long gun and 22 m with others: long
// guns fight from farther off, where the enemies' spread makes them miss more.
AutoplayActivity AutoplayFight::Engage(const HeroSight& hero, const TargetSight& target, float dt) {
  eng::GameObject& enemy = *target.enemy;
  Vec3 chest = enemy.transform().position() + Vec3{0, kChestHeight, 0};
  float range = hero.fightWith ? hero.fightWith->range : 1.6f;
  float engage = std::min(range * 0.7f, !hero.armed ? 1.2f : range >= 60.0f ? kLongGunReach : 22.0f);
  bool close = target.distance < engage;
  controls_.TurnCamera(hero.hero, *hero.cam, chest, dt);
  if (target.seen && close) {
    if (hero.armed && FightsHandToHand(enemy)) KeepAway(target.distance, dt);
    else Strafe(engage, target.distance, hero.armed, dt);
    FireIfOnTarget(hero, enemy, range);
    return AutoplayActivity::Fighting;
  }
  route_.SteerTowards(hero.hero, hero.pos, enemy.transform().position(), *hero.cam,
                      !target.seen || target.distance > engage * 1.5f, false);
  // Shots on the way in: a gunman in sight and within the weapon's good range is fired at.
  if (target.seen && hero.armed && target.distance < range * 0.8f) FireIfOnTarget(hero, enemy, range);
  return target.seen ? AutoplayActivity::ClosingIn : AutoplayActivity::Hunting;
}

// Keeps moving sideways, switching sides now and then, and holds a comfortable distance.
void AutoplayFight::Strafe(float engage, float distance, bool armed, float dt) {
  strafeIn_ -= dt;
  if (strafeIn_ <= 0) {
    strafeDir_ = std::uniform_int_distribution<int>(0, 1)(rng_) ? 1 : -1;
    strafeIn_ = std::uniform_real_distribution<float>(0.7f, 1.6f)(rng_);
  }
  controls_.Hold(strafeDir_ > 0 ? Key::D : Key::A);
  if (armed && distance < engage * 0.3f) controls_.Hold(Key::S);
  if (armed && distance > engage * 0.8f) controls_.Hold(Key::W);
  if (!armed) controls_.Hold(Key::W);
}

// Backs away from an enemy that strikes at arm's reach while it is near, sidestepping as it comes.
void AutoplayFight::KeepAway(float distance, float dt) {
  strafeIn_ -= dt;
  if (strafeIn_ <= 0) {
    strafeDir_ = std::uniform_int_distribution<int>(0, 1)(rng_) ? 1 : -1;
    strafeIn_ = std::uniform_real_distribution<float>(0.7f, 1.6f)(rng_);
  }
  if (distance < kRusherRoom) controls_.Hold(Key::S);
  else controls_.Hold(strafeDir_ > 0 ? Key::D : Key::A);
}

// The nearest walkable spot 3 to 8.5 m away, a path under 12 m off, that no live enemy can see.
std::optional<Vec3> AutoplayFight::FindCover(const Vec3& from) const {
  std::optional<Vec3> best;
  float bestCost = 1e30f;
  for (float radius : {3.0f, 5.5f, 8.5f}) {
    for (int i = 0; i < 16; ++i) {
      float a = static_cast<float>(i) / 16.0f * 2.0f * kPi;
      eng::NavMeshHit hit;
      if (!eng::NavMesh::SamplePosition(from + Vec3{std::sin(a), 0, std::cos(a)} * radius, hit, 1.5f,
                                        eng::NavMesh::AllAreas))
        continue;
      Vec3 spot = hit.position;
      if (!perception_.HiddenFromEnemies(spot + Vec3{0, 1.4f, 0})) continue;
      eng::NavMeshPath p;
      if (!eng::NavMesh::CalculatePath(from, spot, eng::NavMesh::AllAreas, p) ||
          p.status != eng::NavMeshPathStatus::PathComplete)
        continue;
      float cost = p.Length();
      if (cost < bestCost && cost < 12.0f) {
        bestCost = cost;
        best = spot;
      }
    }
    if (best) break;
  }
  return best;
}

// Fires when the screen centre (the ray shots follow) meets the target before anything else:
// held down for automatic weapons, tapped for the others.
void AutoplayFight::FireIfOnTarget(const HeroSight& hero, eng::GameObject& enemy, float range) {
  eng::RaycastHit hit;
  if (!eng::Physics::RaycastPast(hero.hero, hero.cam->aimOrigin(), hero.cam->aimDirection(), hit, range + 5.0f) ||
      !hit.collider)
    return;
  auto* hitHealth = hit.collider->gameObject().GetComponentInParent<character::Health>();
  if (!hitHealth || hitHealth != enemy.GetComponentInChildren<character::Health>()) return;
  const character::Inventory& inv = *hero.inv;
  if (inv.EquippedType() && inv.EquippedType()->automatic) controls_.Hold(Key::Mouse0);
  else if (triggerClock_ > 0.12f) {
    controls_.Tap(Key::Mouse0);
    triggerClock_ = 0;
  }
}

}  // namespace app
