#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/UiDriver.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Ui.h"
#include "game/mission/GameController.h"
#include "game/screens/GameUI.h"
#include "engine/physics/Physics.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemPickup.h"
#include "packages/character/ItemType.h"
#include "packages/character/OrbitCamera.h"
#include "packages/character/PlayerInput.h"

namespace app {

using eng::Key;
using eng::Vec3;

namespace {

using eng::Flat;
using eng::kPi;
using eng::kRad2Deg;
constexpr float kMaxTurnPerSecond = 900.0f;  // degrees: a quick flick, not a teleport
constexpr float kHurtShare = 0.55f;          // below this share of health, health packs come first
constexpr float kTopUpShare = 0.85f;         // below this share, health is topped up while no enemy is near
constexpr float kLowShieldShare = 0.3f;      // below this share of the shield, armour is topped up likewise
constexpr float kCalmDistance = 50.0f;       // metres: an unseen enemy farther than this leaves time for pickups
constexpr float kPickupReach = 45.0f;        // metres: pickups farther than this are not worth a detour in a fight
constexpr float kPickupPatience = 8.0f;      // seconds without getting closer to a pickup before giving it up
constexpr float kChestHeight = 1.2f;
constexpr float kLongGunReach = 32.0f;       // metres: the fighting distance with a gun that reaches 60 m or more

float WrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

character::Health* AliveHealth(eng::GameObject& o) {
  auto* h = o.GetComponentInChildren<character::Health>();
  return h && h->IsAlive() ? h : nullptr;
}

// How much a weapon is worth in a fight: damage per second, rockets low (they hurt the shooter
// too at close range), bare hands and other close-range weapons lowest (a gunman shoots back
// from far beyond their reach).
float WeaponScore(const character::ItemType& t) {
  float s = t.damage * static_cast<float>(std::max(1, t.pellets)) * t.fireRate;
  if (t.explosionRadius > 0) s *= 0.3f;
  if (t.range < 3.0f) s *= 0.1f;
  return s;
}

bool CarriesUsable(const character::Inventory& inv, const character::ItemType& t) {
  if (inv.GetItemCount(t.name) <= 0) return false;
  if (!t.NeedsAmmo()) return true;
  return inv.LoadedAmmo(t.name) > 0 || inv.GetItemCount(t.ammo) > 0;
}

// The best weapon the inventory can fire now (bare hands when nothing else).
const character::ItemType* BestWeapon(const character::Inventory& inv) {
  const character::ItemType* best = nullptr;
  for (const character::ItemType& t : character::ItemTypes::Content().all()) {
    if (!t.IsWeapon() || !CarriesUsable(inv, t)) continue;
    if (!best || WeaponScore(t) > WeaponScore(*best)) best = &t;
  }
  return best;
}

enum class PickupKind { Other, Weapon, Health, Armour };

PickupKind KindOf(const character::ItemPickup& p, const character::Inventory& inv, const character::ItemType* best) {
  const auto& types = character::ItemTypes::Content();
  PickupKind kind = PickupKind::Other;
  for (const character::ItemAmount& e : p.itemList) {
    const character::ItemType* t = types.Find(e.itemType);
    if (!t) continue;
    if (t->IsWeapon() && inv.GetItemCount(t->name) == 0 && (!best || WeaponScore(*t) > WeaponScore(*best)))
      return PickupKind::Weapon;
    if (t->kind == character::ItemKind::Health) kind = PickupKind::Health;
    else if (t->kind == character::ItemKind::Armour) kind = PickupKind::Armour;
  }
  return kind;
}

// Whether the pickup holds rounds, with room for them, for a gun the inventory carries.
bool GivesRoundsForCarriedGun(const character::ItemPickup& p, const character::Inventory& inv) {
  const auto& types = character::ItemTypes::Content();
  for (const character::ItemAmount& e : p.itemList) {
    const character::ItemType* t = types.Find(e.itemType);
    if (!t || t->kind != character::ItemKind::Ammunition || inv.GetItemCount(t->name) >= t->maxCount) continue;
    for (const character::ItemType& gun : types.all())
      if (gun.IsWeapon() && gun.ammo == t->name && inv.GetItemCount(gun.name) > 0) return true;
  }
  return false;
}

}  // namespace

Autoplay::Autoplay(eng::Engine& engine, std::ostream& log, uint64_t seed, float statusInterval)
    : engine_(engine), log_(log), rng_(static_cast<uint32_t>(seed * 2654435761u + 17)), seed_(seed),
      statusInterval_(statusInterval) {}

std::string Autoplay::SummaryLine() const {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << "autoplay: "
    << (outcome_ == AutoplayOutcome::Won ? "won" : outcome_ == AutoplayOutcome::Lost ? "lost" : "did not finish")
    << " level '" << levelName_ << "' seed " << seed_ << " in " << stats_.gameTime << " s of game time, "
    << stats_.heroDeaths << " hero death" << (stats_.heroDeaths == 1 ? "" : "s") << ", " << stats_.enemiesKilled
    << " enem" << (stats_.enemiesKilled == 1 ? "y" : "ies") << " killed";
  return s.str();
}

int Autoplay::Run(float frameDt, double maxSeconds, const std::function<bool()>& betweenFrames) {
  double realCap = maxSeconds * 2 + 60;  // a level stuck in pause still ends
  double real = 0;
  while (outcome_ == AutoplayOutcome::Running && !engine_.quitRequested()) {
    if (stats_.gameTime >= maxSeconds || real >= realCap) break;
    BeforeFrame(frameDt);
    if (outcome_ != AutoplayOutcome::Running) break;
    engine_.Frame(frameDt);
    real += frameDt;
    if (betweenFrames && !betweenFrames()) {
      log_ << "autoplay: stopped (the window was closed)\n";
      break;
    }
    heroMissingFor_ = hero_ ? 0 : heroMissingFor_ + frameDt;
    if (heroMissingFor_ > 10) {
      log_ << "autoplay: the scene '" << levelName_ << "' has no hero (an object tagged Player) to play\n";
      break;
    }
  }
  ReleaseAll();
  FlushKeys();
  log_ << SummaryLine() << "\n";
  if (outcome_ == AutoplayOutcome::Won) return 0;
  if (outcome_ == AutoplayOutcome::Lost) return 1;
  if (heroMissingFor_ <= 10)
    log_ << "autoplay: out of time: the level was not completed within " << maxSeconds << " s of game time\n";
  return 3;
}

void Autoplay::BeforeFrame(float frameDt) {
  eng::Scene* scene = engine_.activeScene();
  if (!scene) return;
  if (eng::Time::frameCount() > 0 && scene_ == scene) stats_.gameTime += eng::Time::deltaTime();
  if (scene != scene_) OnSceneChanged(*scene);
  // Taps pressed last frame go up now.
  for (Key k : tapsUp_) eng::Input::QueueKey(k, false);
  tapsUp_.clear();
  wanted_.clear();
  WatchMission(*scene);
  if (outcome_ != AutoplayOutcome::Running) return;
  if (HandleScreens(*scene)) {
    FlushKeys();
    return;
  }
  Play(*scene, std::max(frameDt * eng::Time::timeScale(), 0.0f));
  FlushKeys();
}

void Autoplay::OnSceneChanged(eng::Scene& scene) {
  scene_ = &scene;
  levelName_ = scene.name();
  hero_.Reset();
  heroWasAlive_ = true;
  enemiesAlive_.clear();
  lastMissionText_.clear();
  lastEnemiesLeft_ = -1;
  continueOffered_ = continuePressed_ = reloadPending_ = false;
  inCover_ = false;
  coverClock_ = 0;
  target_.Reset();
  path_.clear();
  ReleaseAll();
  log_ << "autoplay: playing '" << levelName_ << "' (build index " << scene.buildIndex() << ")\n";
}

// Mission events, read off the scene: wave texts, deaths, the end of the level.
void Autoplay::WatchMission(eng::Scene& scene) {
  if (!hero_) {
    auto players = scene.FindGameObjectsWithTag("Player");
    if (!players.empty()) hero_ = players.front();
  }
  if (eng::GameObject* m = scene.Find("MissionText"))
    if (auto* t = m->GetComponent<eng::Text>(); t && !t->text.empty() && t->text != lastMissionText_) {
      lastMissionText_ = t->text;
      log_ << "autoplay: [" << std::fixed << std::setprecision(1) << stats_.gameTime << " s] wave started: "
           << t->text << "\n";
    }
  for (eng::GameObject* e : scene.FindGameObjectsWithTag("Enemy")) {
    auto* h = e->GetComponentInChildren<character::Health>();
    if (h && h->IsAlive() && !enemiesAlive_.count(h)) enemiesAlive_[h] = eng::Ref<character::Health>(h);
  }
  for (auto it = enemiesAlive_.begin(); it != enemiesAlive_.end();) {
    character::Health* h = it->second.Get();
    if (h && h->IsAlive()) {
      ++it;
      continue;
    }
    if (!h) {  // removed without dying (the level cleared for a continue)
      it = enemiesAlive_.erase(it);
      continue;
    }
    ++stats_.enemiesKilled;
    log_ << "autoplay: [" << std::fixed << std::setprecision(1) << stats_.gameTime << " s] enemy died ("
         << stats_.enemiesKilled << " killed)\n";
    it = enemiesAlive_.erase(it);
  }
  if (game::GameController* gc = game::GameController::Instance.Get(); gc && gc->gameObject().scene() == &scene) {
    int left = gc->enemiesLeftCount();
    if (left > 0) waveInPlay_ = gc->currentWave;
    if (left == 0 && lastEnemiesLeft_ > 0)
      log_ << "autoplay: [" << stats_.gameTime << " s] wave " << waveInPlay_ + 1 << " of " << gc->waves.size()
           << " cleared\n";
    lastEnemiesLeft_ = left;
  }
  if (eng::GameObject* hero = hero_.Get()) {
    auto* h = hero->GetComponent<character::Health>();
    bool alive = h && h->IsAlive();
    if (heroWasAlive_ && !alive) {
      ++stats_.heroDeaths;
      log_ << "autoplay: [" << stats_.gameTime << " s] hero died (" << stats_.heroDeaths << ")\n";
    }
    heroWasAlive_ = alive;
  }
  auto* ui = scene.FindObjectOfType<game::GameUI>();
  if (!ui) return;
  if (eng::CanvasGroup* win = ui->panels.winPanel.Get(); win && win->blocksRaycasts && win->alpha >= 0.99f) {
    outcome_ = AutoplayOutcome::Won;
    log_ << "autoplay: [" << stats_.gameTime << " s] mission complete\n";
  } else if (eng::CanvasGroup* lose = ui->panels.loosePanel.Get(); lose && lose->blocksRaycasts) {
    outcome_ = AutoplayOutcome::Lost;
    log_ << "autoplay: [" << stats_.gameTime << " s] mission failed: the lose panel is shown\n";
  }
}

// The level's screens: the continue offer is answered with CONTINUE. True while a screen has
// the player's attention (the hero is not played).
bool Autoplay::HandleScreens(eng::Scene& scene) {
  auto* ui = scene.FindObjectOfType<game::GameUI>();
  if (!ui) return false;
  eng::CanvasGroup* offer = ui->panels.rewardContinuePanel.Get();
  if (offer && offer->gameObject().activeInHierarchy() && offer->blocksRaycasts) {
    if (!continueOffered_) {
      continueOffered_ = true;
      log_ << "autoplay: [" << stats_.gameTime << " s] continue offered\n";
      ReleaseAll();
    }
    // Press CONTINUE once the offer has faded in enough to be seen.
    if (!continuePressed_ && offer->alpha > 0.5f) {
      for (eng::Button* b : offer->gameObject().GetComponentsInChildren<eng::Button>()) {
        bool isContinue = std::any_of(b->onClick.begin(), b->onClick.end(),
                                      [](const eng::HandlerBinding& h) { return h.handler == "RewardContinueButtonEvent"; });
        if (!isContinue) continue;
        Click(b->gameObject());
        continuePressed_ = true;
        ++stats_.continuesTaken;
        log_ << "autoplay: pressed CONTINUE; waiting for the rewarded video\n";
        break;
      }
    }
    return true;
  }
  if (continuePressed_ && eng::Prefs::HasKey("continue") && !reloadPending_) {
    // The video was watched and the level asked for its reload. A level opened from a file has
    // no build index to reload by, so the bot reopens the file as the build list would.
    reloadPending_ = true;
    if (scene.buildIndex() < 0 && !scene.file().empty()) {
      log_ << "autoplay: reopening " << scene.file() << " for the continue\n";
      std::string file = scene.file();
      engine_.LoadSceneFileNow(file);
      return true;
    }
  }
  eng::GameObject* hero = hero_.Get();
  return !hero || !AliveHealth(*hero) || reloadPending_;
}

void Autoplay::Play(eng::Scene& scene, float dt) {
  eng::GameObject* hero = hero_.Get();
  if (!hero) return;
  auto* cam = hero->GetComponentInChildren<character::OrbitCamera>();
  auto* inv = hero->GetComponent<character::Inventory>();
  auto* health = hero->GetComponent<character::Health>();
  if (!cam || !inv || !health) return;
  Vec3 pos = hero->transform().position();
  Hold(Key::Mouse1);  // looking is always on: the mouse turns the camera

  if (aimOverride_) {
    TurnCamera(*cam, *aimOverride_, dt > 0 ? dt : 1.0f / 60.0f);
    return;
  }
  switchClock_ += dt;
  triggerClock_ += dt;
  statusClock_ += dt;
  ManageWeapon(switchClock_);

  // Stuck: the hero wanted to move but hardly did.
  stuckClock_ += dt;
  if (stuckClock_ > 1.5f) {
    if (Distance(Flat(pos), Flat(stuckFrom_)) < 0.6f && doing_ != "fighting") {
      Tap(Key::J);
      strafeDir_ = -strafeDir_;
      repathIn_ = 0;
    }
    stuckClock_ = 0;
    stuckFrom_ = pos;
  }

  const character::ItemType* best = BestWeapon(*inv);
  bool armed = best && best->name != inv->bareHands;
  Vec3 eye = cam->aimOrigin();
  eng::GameObject* enemy = ChooseEnemy(pos);
  targetName_ = enemy ? enemy->name : "";
  targetDistance_ = enemy ? Distance(pos, enemy->transform().position()) : 0;
  bool seen = enemy && InSight(eye, *enemy);

  Needs needs = WhatIsNeeded(pos, enemy, seen, best);
  Goal pickupGoal = Goal::None;
  std::optional<Vec3> pickup = ChoosePickup(pickupGoal, pos, needs, best);
  if (pickup) {
    float d = Distance(Flat(pos), Flat(*pickup));
    if (Distance(*pickup, pickupHeading_) > 0.5f || d < pickupClosest_ - 1.0f) {
      pickupHeading_ = *pickup;
      pickupClosest_ = d;
      pickupClock_ = 0;
    }
    pickupClock_ += dt;
    if (pickupClock_ > kPickupPatience) {
      unreachablePickups_.push_back(*pickup);
      log_ << "autoplay: [" << stats_.gameTime << " s] giving up on the pickup at (" << std::setprecision(0)
           << pickup->x << ", " << pickup->z << "): no closer in " << kPickupPatience << " s, still " << d
           << " m away\n" << std::setprecision(1);
      pickup = ChoosePickup(pickupGoal, pos, needs, best);
      pickupClock_ = 0;
    }
  }

  // Under fire from several gunmen, or hurt with no health in reach: step out of their sight
  // for a moment (they need a moment to find the hero again each time), then fight on.
  coverClock_ -= dt;
  if (armed && enemy && coverClock_ <= 0) {
    int seeing = 0;
    for (auto& [key, ref] : enemiesAlive_)
      if (character::Health* h = ref.Get(); h && h->IsAlive() && Distance(pos, h->transform().position()) < 25.0f &&
                                      SeesPoint(h->gameObject(), pos + Vec3{0, 1.4f, 0}))
        ++seeing;
    bool pressed = seeing >= 2 || (seeing == 1 && health->HealthAmount() < health->maxHealth * 0.5f);
    if (inCover_) {
      inCover_ = false;
      coverClock_ = 2.0f;  // peek and shoot
    } else if (pressed) {
      if (std::optional<Vec3> c = FindCover(pos)) {
        cover_ = *c;
        inCover_ = true;
        coverClock_ = 1.6f;
        path_.clear();
      } else {
        coverClock_ = 1.0f;
      }
    }
  }
  if (inCover_ && enemy && armed) {
    doing_ = "taking cover";
    if (Distance(Flat(pos), Flat(cover_)) > 0.5f) SteerTowards(pos, cover_, *cam, true, false);
    TurnCamera(*cam, enemy->transform().position() + Vec3{0, kChestHeight, 0}, dt);
  } else if (enemy && !(pickup && (!armed || targetDistance_ > 12))) {
    Vec3 chest = enemy->transform().position() + Vec3{0, kChestHeight, 0};
    float range = best ? best->range : 1.6f;
    // Long guns fight from farther off, where the enemies' spread makes them miss more.
    float engage = std::min(range * 0.7f, !armed ? 1.2f : range >= 60.0f ? kLongGunReach : 22.0f);
    bool close = targetDistance_ < engage;
    TurnCamera(*cam, chest, dt);
    if (seen && close) {
      doing_ = "fighting";
      // Keep moving sideways, switching sides now and then, and hold a comfortable distance.
      strafeIn_ -= dt;
      if (strafeIn_ <= 0) {
        strafeDir_ = std::uniform_int_distribution<int>(0, 1)(rng_) ? 1 : -1;
        strafeIn_ = std::uniform_real_distribution<float>(0.7f, 1.6f)(rng_);
      }
      Hold(strafeDir_ > 0 ? Key::D : Key::A);
      if (armed && targetDistance_ < engage * 0.3f) Hold(Key::S);
      if (armed && targetDistance_ > engage * 0.8f) Hold(Key::W);
      if (!armed) Hold(Key::W);
      FireIfOnTarget(*hero, *cam, *inv, *enemy, range);
    } else {
      doing_ = seen ? "closing in" : "hunting";
      SteerTowards(pos, enemy->transform().position(), *cam, !seen || targetDistance_ > engage * 1.5f, false);
      // Shots on the way in: a gunman in sight and within the weapon's good range is fired at.
      if (seen && armed && targetDistance_ < range * 0.8f) FireIfOnTarget(*hero, *cam, *inv, *enemy, range);
    }
  } else if (pickup) {
    doing_ = pickupGoal == Goal::Weapon   ? "fetching a weapon"
             : pickupGoal == Goal::Health ? "fetching health"
             : pickupGoal == Goal::Armour ? "fetching armour"
                                          : "fetching ammunition";
    SteerTowards(pos, *pickup, *cam, true, true);
  } else {
    doing_ = enemy ? "waiting" : "waiting for the next wave";
  }
  if (statusClock_ >= statusInterval_) {
    statusClock_ = 0;
    Status(doing_);
  }
}

// The enemy to fight: the one already under fire while it stays in sight, else the nearest one
// in sight, else the nearest one (to hunt down). Visible enemies count as nearer, so the bot
// does not walk past a gunman to chase one behind a wall.
eng::GameObject* Autoplay::ChooseEnemy(const Vec3& from) {
  eng::GameObject* hero = hero_.Get();
  auto* cam = hero->GetComponentInChildren<character::OrbitCamera>();
  Vec3 eye = cam ? cam->aimOrigin() : from + Vec3{0, 1.6f, 0};
  if (eng::GameObject* current = target_.Get())
    if (AliveHealth(*current) && current->activeInHierarchy() && InSight(eye, *current)) return current;
  eng::GameObject* best = nullptr;
  float bestCost = 1e30f;
  for (auto& [key, ref] : enemiesAlive_) {
    character::Health* h = ref.Get();
    if (!h || !h->IsAlive() || !h->gameObject().activeInHierarchy()) continue;
    eng::GameObject* root = &h->gameObject();
    float cost = Distance(from, root->transform().position());
    if (!InSight(eye, *root)) cost += 30.0f;
    if (cost < bestCost) {
      bestCost = cost;
      best = root;
    }
  }
  target_ = best;
  return best;
}

// Whether the enemy's eyes reach `point` without meeting anything else.
bool Autoplay::SeesPoint(eng::GameObject& enemy, const Vec3& point) const {
  Vec3 eye = enemy.transform().position() + Vec3{0, 1.6f, 0};
  Vec3 to = point - eye;
  float d = to.Length();
  if (d < 0.01f) return true;
  eng::RaycastHit hit;
  if (!eng::Physics::RaycastPast(&enemy, eye, to / d, hit, d)) return true;
  eng::GameObject* hero = hero_.Get();
  return hero && hit.collider && hit.collider->gameObject().GetComponentInParent<character::Health>() ==
                                     hero->GetComponent<character::Health>();
}

// The nearest walkable spot a few metres away that no live enemy can see, if any.
std::optional<Vec3> Autoplay::FindCover(const Vec3& from) {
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
      bool hidden = true;
      for (auto& [key, ref] : enemiesAlive_) {
        character::Health* h = ref.Get();
        if (h && h->IsAlive() && SeesPoint(h->gameObject(), spot + Vec3{0, 1.4f, 0})) {
          hidden = false;
          break;
        }
      }
      if (!hidden) continue;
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

// Health when hurt; while no enemy is near, also a top-up of health and armour from anywhere in
// the city (the next fight is far off); rounds for the guns carried when the best one runs low.
// Calm has some slack both ways, so a gunman at the edge of it does not flip the plan each frame.
Autoplay::Needs Autoplay::WhatIsNeeded(const Vec3& from, eng::GameObject* enemy, bool enemySeen,
                                       const character::ItemType* best) {
  eng::GameObject* hero = hero_.Get();
  auto* inv = hero->GetComponent<character::Inventory>();
  auto* health = hero->GetComponent<character::Health>();
  float nearest = 1e9f;
  for (auto& [key, ref] : enemiesAlive_)
    if (character::Health* h = ref.Get(); h && h->IsAlive())
      nearest = std::min(nearest, Distance(from, h->transform().position()));
  float seenAt = enemy && enemySeen ? Distance(from, enemy->transform().position()) : 1e9f;
  if (calm_ && (nearest < kCalmDistance * 0.7f || seenAt < kCalmDistance * 1.2f)) calm_ = false;
  else if (!calm_ && nearest > kCalmDistance && seenAt > kCalmDistance * 1.6f) calm_ = true;
  Needs n;
  n.health = health->HealthAmount() < health->maxHealth * (calm_ ? kTopUpShare : kHurtShare);
  n.armour = calm_ && health->ShieldAmount() < health->maxShield * kLowShieldShare;
  n.ammo = best && best->NeedsAmmo() && inv->GetItemCount(best->ammo) < best->magazineSize * (calm_ ? 3 : 1);
  n.reach = calm_ ? 1e9f : kPickupReach;
  return n;
}

// The pickup to head for now, the nearest one that meets a need (health counted nearer): a gun
// better than the best one carried, health, armour, rounds. Bare handed, only arming counts: a
// gun, or rounds for an empty one carried, however far.
std::optional<Vec3> Autoplay::ChoosePickup(Goal& goal, const Vec3& from, const Needs& needs,
                                           const character::ItemType* best) {
  eng::GameObject* hero = hero_.Get();
  auto* inv = hero->GetComponent<character::Inventory>();
  bool armed = best && best->name != inv->bareHands;
  std::optional<Vec3> chosen, current;
  Goal currentGoal = Goal::None;
  float bestCost = 1e30f;
  for (character::ItemPickup* p : scene_->FindObjectsOfType<character::ItemPickup>()) {
    if (!p->isActiveAndEnabled()) continue;
    PickupKind kind = KindOf(*p, *inv, best);
    bool rounds = GivesRoundsForCarriedGun(*p, *inv);
    Goal g = Goal::None;
    float weight = 1;
    if (kind == PickupKind::Weapon || (!armed && rounds)) g = Goal::Weapon;
    else if (kind == PickupKind::Health && needs.health) g = Goal::Health, weight = 0.5f;
    else if (!armed) continue;
    else if (kind == PickupKind::Armour && needs.armour) g = Goal::Armour;
    else if (rounds && needs.ammo) g = Goal::Ammo;
    if (g == Goal::None) continue;
    Vec3 at = p->gameObject().transform().position();
    bool givenUp = false;
    for (const Vec3& u : unreachablePickups_) givenUp = givenUp || Distance(u, at) < 0.5f;
    if (givenUp) continue;
    float d = Distance(Flat(from), Flat(at));
    if (d > needs.reach && (armed || g != Goal::Weapon)) continue;  // bare handed, any gun is worth the walk
    if (Distance(at, pickupHeading_) < 0.5f) {
      current = at;
      currentGoal = g;
    }
    if (d * weight < bestCost) {
      bestCost = d * weight;
      chosen = at;
      goal = g;
    }
  }
  // Stay on the way to the pickup already chosen (a path round a block can make another one
  // look nearer for a while), unless health is wanted and this one gives none.
  if (current && !(goal == Goal::Health && currentGoal != Goal::Health)) {
    goal = currentGoal;
    return current;
  }
  return chosen;
}

void Autoplay::SteerTowards(const Vec3& from, const Vec3& to, const character::OrbitCamera& cam, bool run, bool faceTravel) {
  repathIn_ -= eng::Time::deltaTime();
  if (path_.empty() || repathIn_ <= 0 || Distance(Flat(to), Flat(pathGoal_)) > 1.5f) {
    eng::NavMeshPath p;
    path_.clear();
    if (eng::NavMesh::CalculatePath(from, to, eng::NavMesh::AllAreas, p) && p.corners.size() > 1)
      path_.assign(p.corners.begin() + 1, p.corners.end());
    else
      path_ = {to};  // off the mesh: head straight for it
    pathGoal_ = to;
    repathIn_ = 0.5f;
  }
  while (path_.size() > 1 && Distance(Flat(from), Flat(path_.front())) < 0.7f) path_.erase(path_.begin());
  Vec3 next = path_.front();
  Vec3 d = Flat(next - from);
  if (d.Length() < 0.3f) return;
  d = d.Normalized();
  if (faceTravel) TurnCamera(cam, from + d * 10.0f + Vec3{0, 1.4f, 0}, eng::Time::deltaTime());
  float yaw = cam.yaw / kRad2Deg;
  Vec3 forward{std::sin(yaw), 0, std::cos(yaw)};
  Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
  float f = Dot(d, forward), s = Dot(d, right);
  if (f > 0.38f) Hold(Key::W);
  if (f < -0.38f) Hold(Key::S);
  if (s > 0.38f) Hold(Key::D);
  if (s < -0.38f) Hold(Key::A);
  if (run) Hold(Key::LeftShift);
}

// Mouse motion that turns the camera towards `point`: the wanted yaw and pitch from the
// camera's position, over the look sensitivity, limited to a quick but human turn rate.
void Autoplay::TurnCamera(const character::OrbitCamera& cam, const Vec3& point, float dt) {
  eng::GameObject* hero = hero_.Get();
  auto* input = hero ? hero->GetComponent<character::PlayerInput>() : nullptr;
  float sensitivity = input && input->mouseSensitivity > 0 ? input->mouseSensitivity : 0.2f;
  Vec3 eye = cam.aimOrigin();
  Vec3 to = point - eye;
  float flat = std::sqrt(to.x * to.x + to.z * to.z);
  if (flat < 0.05f) return;
  float wantYaw = eng::YawDegrees(to);
  float wantPitch = std::clamp(-std::atan2(to.y, flat) * kRad2Deg, cam.minPitch, cam.maxPitch);
  float dy = WrapDegrees(wantYaw - cam.yaw);
  float dp = wantPitch - cam.pitch;
  float limit = kMaxTurnPerSecond * std::max(dt, 1.0f / 120.0f);
  dy = std::clamp(dy, -limit, limit);
  dp = std::clamp(dp, -limit, limit);
  if (input && input->invertLook) dp = -dp;
  if (std::fabs(dy) < 0.01f && std::fabs(dp) < 0.01f) return;
  mouse_ += eng::Vec2{dy / sensitivity, dp / sensitivity};
  eng::Input::QueueMouseMotion(mouse_);
}

bool Autoplay::InSight(const Vec3& eye, eng::GameObject& enemy) const {
  Vec3 chest = enemy.transform().position() + Vec3{0, kChestHeight, 0};
  Vec3 to = chest - eye;
  float d = to.Length();
  if (d < 0.01f) return true;
  eng::RaycastHit hit;
  if (!eng::Physics::RaycastPast(hero_.Get(), eye, to / d, hit, d + 0.5f)) return true;
  auto* h = hit.collider ? hit.collider->gameObject().GetComponentInParent<character::Health>() : nullptr;
  return h && h == enemy.GetComponentInChildren<character::Health>();
}

// Fires when the screen centre (the ray shots follow) meets the target before anything else:
// held down for automatic weapons, tapped for the others.
void Autoplay::FireIfOnTarget(eng::GameObject& hero, const character::OrbitCamera& cam, const character::Inventory& inv,
                              eng::GameObject& enemy, float range) {
  eng::RaycastHit hit;
  if (!eng::Physics::RaycastPast(&hero, cam.aimOrigin(), cam.aimDirection(), hit, range + 5.0f) || !hit.collider) return;
  auto* hitHealth = hit.collider->gameObject().GetComponentInParent<character::Health>();
  if (!hitHealth || hitHealth != enemy.GetComponentInChildren<character::Health>()) return;
  if (inv.EquippedType() && inv.EquippedType()->automatic) Hold(Key::Mouse0);
  else if (triggerClock_ > 0.12f) {
    Tap(Key::Mouse0);
    triggerClock_ = 0;
  }
}

// The best weapon in hand (Tab cycles to it) and a reload (T) when the magazine is empty.
void Autoplay::ManageWeapon(float sinceLastSwitch) {
  auto* inv = hero_->GetComponent<character::Inventory>();
  const character::ItemType* best = BestWeapon(*inv);
  if (best && inv->equipped() != best->name && sinceLastSwitch > 0.35f) {
    Tap(Key::Tab);
    switchClock_ = 0;
    return;
  }
  if (const character::ItemType* t = inv->EquippedType(); t && t->NeedsAmmo() && inv->EquippedLoadedAmmo() == 0 &&
                                                   inv->EquippedSpareAmmo() > 0 && sinceLastSwitch > 0.35f) {
    Tap(Key::T);
    switchClock_ = 0;
  }
}

void Autoplay::Click(eng::GameObject& element) {
  eng::UiDriver* ui = eng::UiDriver::Get();
  if (!ui) return;
  std::optional<eng::Vec2> p = ui->ScreenPointOf(element);
  if (!p) return;
  eng::Input::QueuePointer({0, eng::PointerPhase::Down, *p});
  eng::Input::QueuePointer({0, eng::PointerPhase::Up, *p});
}

void Autoplay::FlushKeys() {
  for (Key k : held_)
    if (!wanted_.count(k)) eng::Input::QueueKey(k, false);
  for (Key k : wanted_)
    if (!held_.count(k)) eng::Input::QueueKey(k, true);
  held_ = wanted_;
  for (Key k : taps_) {
    if (held_.count(k)) continue;
    eng::Input::QueueKey(k, true);
    tapsUp_.insert(k);
  }
  taps_.clear();
}

void Autoplay::ReleaseAll() {
  wanted_.clear();
  taps_.clear();
}

void Autoplay::Status(const std::string& doing) {
  eng::GameObject* hero = hero_.Get();
  if (!hero) return;
  auto* inv = hero->GetComponent<character::Inventory>();
  auto* health = hero->GetComponent<character::Health>();
  std::ostringstream s;
  Vec3 at = hero->transform().position();
  s << std::fixed << std::setprecision(0) << "autoplay: [" << stats_.gameTime << " s] " << doing << " | at (" << at.x
    << ", " << at.z << ")";
  if (game::GameController* gc = game::GameController::Instance.Get())
    s << " | wave " << gc->currentWave + 1 << "/" << gc->waves.size() << ", " << gc->enemiesLeftCount() << " left";
  if (!targetName_.empty()) s << " | target " << targetName_ << " at " << targetDistance_ << " m";
  s << " | health " << health->HealthAmount();
  if (health->ShieldAmount() > 0) s << "+" << health->ShieldAmount();
  if (inv) {
    s << " | " << inv->equipped();
    if (const character::ItemType* t = inv->EquippedType(); t && t->NeedsAmmo())
      s << " " << inv->EquippedLoadedAmmo() << "+" << inv->EquippedSpareAmmo();
  }
  log_ << s.str() << "\n";
}

}  // namespace app
