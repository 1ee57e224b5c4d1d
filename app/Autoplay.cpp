#include "app/Autoplay.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/mission/GameController.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemType.h"

namespace app {

using eng::Key;
using eng::Vec3;

namespace {

constexpr float kHookSafeDistance = 45.0f;  // metres: no enemy nearer, so bare hands are safe for a shot

// Walking somewhere: the hook may be the quicker way.
bool OnTheWay(AutoplayActivity a) {
  switch (a) {
    case AutoplayActivity::ClosingIn:
    case AutoplayActivity::Hunting:
    case AutoplayActivity::FetchingWeapon:
    case AutoplayActivity::FetchingHealth:
    case AutoplayActivity::FetchingArmour:
    case AutoplayActivity::FetchingAmmunition:
      return true;
    default:
      return false;
  }
}

AutoplayActivity FetchingFor(PickupGoal goal) {
  switch (goal) {
    case PickupGoal::Weapon:
      return AutoplayActivity::FetchingWeapon;
    case PickupGoal::Health:
      return AutoplayActivity::FetchingHealth;
    case PickupGoal::Armour:
      return AutoplayActivity::FetchingArmour;
    default:
      return AutoplayActivity::FetchingAmmunition;
  }
}

}  // namespace

// Members are built in the order the header declares them, not the order of this list. The
// controls, route, perception and stats must stay declared above the parts that receive them here.
Autoplay::Autoplay(eng::Engine& engine, std::ostream& log, uint64_t seed, float statusInterval)
    : engine_(engine),
      log_(log),
      seed_(seed),
      statusInterval_(statusInterval),
      mission_(engine, log, stats_, perception_, controls_),
      pickups_(log),
      fight_(perception_, controls_, route_, seed) {}

std::string Autoplay::SummaryLine() const {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << "autoplay: "
    << (outcome_ == AutoplayOutcome::Won    ? "won"
        : outcome_ == AutoplayOutcome::Lost ? "lost"
                                            : "did not finish")
    << " level '" << levelName_ << "' seed " << seed_ << " in " << stats_.gameTime << " s of game time, "
    << stats_.heroDeaths << " hero death" << (stats_.heroDeaths == 1 ? "" : "s") << ", " << stats_.enemiesKilled
    << " enem" << (stats_.enemiesKilled == 1 ? "y" : "ies") << " killed, " << stats_.drives << " drive"
    << (stats_.drives == 1 ? "" : "s") << ", " << stats_.hooks << " hook" << (stats_.hooks == 1 ? "" : "s");
  return s.str();
}

int Autoplay::Run(float frameDt, double maxSeconds, const std::function<bool()>& betweenFrames) {
  while (Step(frameDt, maxSeconds)) {
    if (betweenFrames && !betweenFrames()) {
      WindowClosed();
      break;
    }
  }
  return Finish(maxSeconds);
}

bool Autoplay::Step(float frameDt, double maxSeconds) {
  // The hero's absence is judged after the caller's work between frames, before the next frame.
  if (framesRun_ > 0) {
    heroMissingFor_ = perception_.hero() ? 0 : heroMissingFor_ + lastFrameDt_;
    if (heroMissingFor_ > 10) {
      log_ << "autoplay: the scene '" << levelName_ << "' has no hero (an object tagged Player) to play\n";
      return false;
    }
  }
  if (outcome_ != AutoplayOutcome::Running || engine_.quitRequested()) return false;
  double realCap = maxSeconds * 2 + 60;  // a level stuck in pause still ends
  if (stats_.gameTime >= maxSeconds || real_ >= realCap) return false;
  BeforeFrame(frameDt);
  if (outcome_ != AutoplayOutcome::Running) return false;
  engine_.Frame(frameDt);
  real_ += frameDt;
  lastFrameDt_ = frameDt;
  ++framesRun_;
  return true;
}

void Autoplay::WindowClosed() { log_ << "autoplay: stopped (the window was closed)\n"; }

int Autoplay::Finish(double maxSeconds) {
  controls_.ReleaseAll();
  controls_.Flush();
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
  // This must come before OnSceneChanged updates scene_: the delta belongs to the frame just run,
  // and the frame that brought in a new scene is not charged to the level.
  if (eng::Time::frameCount() > 0 && scene_ == scene) stats_.gameTime += eng::Time::deltaTime();
  if (scene != scene_) OnSceneChanged(*scene);
  controls_.BeginFrame();
  outcome_ = mission_.Watch(*scene);
  if (outcome_ != AutoplayOutcome::Running) return;
  // When a screen was dealt with, its input is flushed and the hero gets no orders this frame.
  if (mission_.HandleScreens(*scene)) {
    controls_.Flush();
    return;
  }
  // Play works in scaled time: 1/60 s at a time scale of 0.5 becomes 1/120 s, and a paused game
  // gives 0.
  Play(*scene, std::max(frameDt * eng::Time::timeScale(), 0.0f));
  controls_.Flush();
}

void Autoplay::OnSceneChanged(eng::Scene& scene) {
  scene_ = &scene;
  levelName_ = scene.name();
  perception_.Forget();
  mission_.OnSceneChanged();
  fight_.OnSceneChanged();
  driving_.OnSceneChanged();
  hook_.OnSceneChanged();
  route_.Clear();
  controls_.ReleaseAll();
  log_ << "autoplay: playing '" << levelName_ << "' (build index " << scene.buildIndex() << ")\n";
}

// One frame of play: on foot the weapon in hand (bare hands for the hook) and a jump when
// stuck, then one goal for the frame.
void Autoplay::Play(eng::Scene& scene, float dt) {
  std::optional<HeroSight> hero = perception_.LookAtHero();
  if (!hero) return;
  controls_.Hold(Key::Mouse1);  // looking is always on: the mouse turns the camera
  if (aimOverride_) {
    controls_.TurnCamera(hero->hero, *hero->cam, *aimOverride_, dt > 0 ? dt : 1.0f / 60.0f);
    return;
  }
  fight_.Tick(dt);
  statusClock_ += dt;
  driving_.Watch(*hero, dt);
  TargetSight target = fight_.ChooseTarget(*hero);
  // The target is fought with what does most harm at its distance: a sniper 30 m off with the
  // sniper rifle, not with a rifle whose spread lands a third of its rounds there. Seen or not,
  // so that the weapon does not change each time a corner hides him.
  hero->fightWith = target.enemy && hero->armed ? BestWeaponAt(*hero->inv, target.distance, hero->inv->equipped())
                                                 : hero->best;
  if (!AutoplayDriving::InCar(*hero)) {
    fight_.ManageWeapon(*hero, hook_.busy());
    Unstick(*hero, dt);
  }
  activity_ = Decide(scene, *hero, dt, target);
  if (statusClock_ >= statusInterval_) {
    statusClock_ = 0;
    Status(target);
  }
}

// A hero who wanted to move but hardly did jumps and tries the other side.
void Autoplay::Unstick(const HeroSight& hero, float dt) {
  // CheckStuck comes first so that it sees every frame of play, fights included. activity_ still
  // holds last frame's goal here, because Decide runs after this.
  if (!route_.CheckStuck(hero.pos, dt) || activity_ == AutoplayActivity::Fighting) return;
  controls_.Tap(Key::J);
  fight_.SwitchStrafeSide();
  route_.RepathNow();
}

// In a car, the drive; then cover; then, armed and wanting no health, a car to a far wave; on
// the way somewhere with no enemy near, the hook when it is quicker; then the fight unless a
// pickup is wanted more (unarmed, or the target is more than 12 m off and not running at him
// with a blade), else the pickup, else waiting.
AutoplayActivity Autoplay::Decide(eng::Scene& scene, const HeroSight& hero, float dt, TargetSight& target) {
  std::optional<Vec3> wave;
  if (target.enemy) wave = target.enemy->transform().position();
  if (AutoplayDriving::InCar(hero)) return driving_.Step(scene, hero, wave, dt).value_or(AutoplayActivity::Driving);
  float seenAt = target.seen ? target.distance : 1e9f;
  PickupNeeds needs =
      pickups_.WhatIsNeeded(hero, perception_.NearestEnemyDistance(hero.pos), seenAt, perception_.ArmouredEnemyAlive());
  PickupGoal goal = PickupGoal::None;
  std::optional<Vec3> pickup = pickups_.Next(scene, hero, needs, dt, stats_.gameTime, goal);
  fight_.CheckCover(hero, target, dt);
  if (fight_.inCover() && target.enemy && hero.armed) return fight_.TakeCover(hero, target, dt);
  // One running at him with a blade is not turned away from for a pickup: it would catch him.
  bool rushed = hero.armed && target.enemy && target.seen && target.distance < 25 && FightsHandToHand(*target.enemy);
  bool fight = target.enemy && (rushed || !(pickup && (!hero.armed || target.distance > 12)));
  // Armed and not hurt, a car to a far wave comes before topping up.
  bool drive = target.enemy && hero.armed && goal != PickupGoal::Health;
  if (drive && !hook_.busy())
    if (std::optional<AutoplayActivity> a = driving_.Step(scene, hero, wave, dt)) return *a;
  if (hook_.busy() || OnTheWay(activity_)) {
    bool safe = perception_.NearestEnemyDistance(hero.pos) > kHookSafeDistance &&
                perception_.EnemiesSeeingHero(hero.pos, 80.0f) == 0;
    if (std::optional<AutoplayActivity> a = hook_.Step(scene, hero, safe, dt)) return *a;
  }
  if (fight) return fight_.Engage(hero, target, dt);
  if (pickup) {
    route_.SteerTowards(hero.hero, hero.pos, *pickup, *hero.cam, true, true);
    return FetchingFor(goal);
  }
  return target.enemy ? AutoplayActivity::Waiting : AutoplayActivity::WaitingForNextWave;
}

// "[5 s] fighting | at (3, -12) | wave 1/2, 2 left | target Soldier at 16 m | health 100 | AssaultRifle 21+120
//  | 1 drives, 2 hooks"
void Autoplay::Status(const TargetSight& target) const {
  eng::GameObject* hero = perception_.hero();
  if (!hero) return;
  auto* inv = hero->GetComponent<character::Inventory>();
  auto* health = hero->GetComponent<character::Health>();
  std::ostringstream s;
  Vec3 at = hero->transform().position();
  s << std::fixed << std::setprecision(0) << "autoplay: [" << stats_.gameTime << " s] " << DescriptionOf(activity_)
    << " | at (" << at.x << ", " << at.z << ")";
  if (game::GameController* gc = game::GameController::Instance.Get())
    s << " | wave " << gc->currentWave + 1 << "/" << gc->waves.size() << ", " << gc->enemiesLeftCount() << " left";
  if (target.enemy && !target.enemy->name.empty())
    s << " | target " << target.enemy->name << " at " << target.distance << " m";
  s << " | health " << health->HealthAmount();
  if (health->ShieldAmount() > 0) s << "+" << health->ShieldAmount();
  if (inv) {
    s << " | " << inv->equipped();
    if (const character::ItemType* t = inv->EquippedType(); t && t->NeedsAmmo())
      s << " " << inv->EquippedLoadedAmmo() << "+" << inv->EquippedSpareAmmo();
  }
  s << " | " << stats_.drives << " drives, " << stats_.hooks << " hooks";
  log_ << s.str() << "\n";
}

}  // namespace app
