#include "app/autoplay/AutoplayHook.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>

#include "app/autoplay/AutoplayControls.h"
#include "app/autoplay/AutoplayGeometry.h"
#include "app/autoplay/AutoplayPerception.h"
#include "app/autoplay/AutoplayRoute.h"
#include "app/autoplay/AutoplayStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/traversal/Grapplinghook.h"
#include "game/traversal/HookAim.h"
#include "packages/character/Inventory.h"
#include "packages/character/OrbitCamera.h"

namespace app {

using eng::Key;
using eng::Vec3;

namespace {

constexpr float kRunSpeed = 5.0f;        // metres per second the hero covers on foot, about
constexpr float kNearest = 8.0f;         // metres: nearer points are walked to
constexpr float kWayCone = 30.0f;        // degrees off the way on a point may lie
constexpr float kLeastGain = 6.0f;       // metres the shot must bring the hero nearer his goal
constexpr float kAimPatience = 3.0f;     // seconds for the reticle to hold the point
constexpr float kPullPatience = 6.0f;    // seconds of pull before letting go
constexpr float kSafeLanding = 45.0f;    // metres: no enemy nearer the point the hook pulls him to

}  // namespace

AutoplayHook::AutoplayHook(AutoplayControls& controls, AutoplayRoute& route, const AutoplayPerception& perception,
                           AutoplayStats& stats, std::ostream& log)
    : controls_(controls), route_(route), perception_(perception), stats_(stats), log_(log) {}

void AutoplayHook::OnSceneChanged() {
  phase_ = Phase::Idle;
  givenUp_.clear();
  target_.Reset();
  aim_.Reset();
  wasHooked_ = false;
  cooldown_ = scanIn_ = 0;
}

// A log line of the bot's, stamped with the game time.
std::ostream& AutoplayHook::Line() {
  return log_ << "autoplay: [" << std::fixed << std::setprecision(1) << stats_.gameTime << " s] ";
}

void AutoplayHook::GiveUp() {
  if (!caught_) givenUp_.insert(target_.Get());
  phase_ = Phase::Idle;
  cooldown_ = 1.5f;
  route_.RepathNow();
}

std::optional<AutoplayActivity> AutoplayHook::Step(eng::Scene& scene, const HeroSight& hero, bool safe, float dt) {
  auto* hook = hero.hero->GetComponent<game::Grapplinghook>();
  if (!hook || !hook->isActiveAndEnabled()) return std::nullopt;
  if (hook->hooked && !wasHooked_) {
    ++stats_.hooks;
    caught_ = true;
    Line() << "hooked " << (target_ ? target_->name : std::string("something")) << " (" << stats_.hooks << ")\n";
  }
  wasHooked_ = hook->hooked;
  clock_ += dt;
  cooldown_ -= dt;
  scanIn_ -= dt;
  if (!aim_) aim_ = scene.FindObjectOfType<game::HookAim>(true);

  if (phase_ == Phase::Idle) {
    if (!safe || cooldown_ > 0 || scanIn_ > 0 || game::Grapplinghook::Fired) return std::nullopt;
    scanIn_ = 0.5f;
    std::optional<Vec3> p = ChoosePoint(scene, hero, *hook);
    if (!p) return std::nullopt;
    point_ = *p;
    phase_ = Phase::Aiming;
    clock_ = 0;
    caught_ = false;
  }

  controls_.TurnCamera(hero.hero, *hero.cam, point_, dt);
  if (phase_ == Phase::Aiming) {
    if (!safe || clock_ > kAimPatience || !target_) {
      GiveUp();
      return std::nullopt;
    }
    if (std::optional<Vec3> goal = route_.goal())
      route_.SteerTowards(hero.hero, hero.pos, *goal, *hero.cam, true, false);
    const game::HookAim* aim = aim_.Get();
    if (hero.inv->equipped() == hero.inv->bareHands && aim && aim->hasTarget() && aim->targetInRange() &&
        Distance(aim->targetPoint(), point_) < 3.0f) {
      controls_.Tap(Key::G);
      phase_ = Phase::Firing;
      clock_ = 0;
    }
    return AutoplayActivity::Hooking;
  }
  if (phase_ == Phase::Firing) {  // the press reaches the hook over the next frames
    if (game::Grapplinghook::Fired) {
      phase_ = Phase::Pulling;
      clock_ = 0;
    } else if (clock_ > 0.5f) {
      GiveUp();
      return std::nullopt;
    }
    return AutoplayActivity::Hooking;
  }
  // Pulling (or the hook flying): hands off until it is home again.
  if (!game::Grapplinghook::Fired) {
    if (!caught_) Line() << "the hook missed " << (target_ ? target_->name : std::string("its point")) << "\n";
    GiveUp();
    return std::nullopt;
  }
  if (clock_ > kPullPatience) {
    controls_.Tap(Key::G);  // lets go
    clock_ = 0;
  }
  return AutoplayActivity::Hooking;
}

// The hookable point that brings the hero most nearer the goal of his route: ahead (within
// kWayCone of the next corner or of the goal), above him, in the hook's range, and pulled to
// sooner than the ground it saves is walked. Roof edges count 5 m less than lamp posts (a roof
// is a climb and a drop on the far side). The roof details (antennas, water tanks) stand on roofs
// whose edges the bot already weighs: it leaves them to the player.
std::optional<Vec3> AutoplayHook::ChoosePoint(eng::Scene& scene, const HeroSight& hero, const game::Grapplinghook& hook) {
  std::optional<Vec3> goal = route_.goal(), corner = route_.nextCorner();
  if (!goal || !corner) return std::nullopt;
  Vec3 from = hero.pos;
  float toGoal = Distance(Flat(from), Flat(*goal));
  if (toGoal < kNearest + kLeastGain) return std::nullopt;
  Vec3 way = Flat(*corner - from), straight = Flat(*goal - from);
  if (way.Length() < 0.3f) way = straight;
  way = way.Normalized();
  straight = straight.Normalized();
  float cosCone = std::cos(kWayCone / kRad2Deg), reach = hook.maxDistance * 0.85f;
  std::optional<Vec3> best;
  float bestGain = 0;
  for (eng::GameObject* o : scene.FindGameObjectsWithTag("Hookable")) {
    if (givenUp_.count(o) || (o->name != "RoofEdge" && o->name != "LampHook")) continue;
    auto* collider = o->GetComponent<eng::Collider>();
    if (!collider || !collider->enabled() || !o->activeInHierarchy()) continue;
    eng::Bounds box = collider->bounds();
    Vec3 c = box.center();
    Vec3 along = from + way * std::clamp(Dot(Flat(c - from), way), 0.0f, reach);
    Vec3 p = eng::Max(box.min, eng::Min(box.max, Vec3{along.x, c.y, along.z}));
    Vec3 flat = Flat(p - from);
    float d = flat.Length();
    float rise = p.y - from.y;
    if (d < kNearest || Distance(p, from) > reach || rise < 1.5f || rise > 20.0f) continue;
    Vec3 dir = flat / d;
    if (Dot(dir, way) < cosCone && Dot(dir, straight) < cosCone) continue;
    if (perception_.NearestEnemyDistance(p) < kSafeLanding) continue;  // bare hands among them
    float gain = toGoal - Distance(Flat(p), Flat(*goal));
    if (o->name == "RoofEdge") gain -= 5.0f;
    float pull = Distance(p, from) / std::max(hook.PlayerTravelSpeed, 1.0f);
    if (gain < kLeastGain || pull > gain / kRunSpeed || gain <= bestGain) continue;
    bestGain = gain;
    best = p;
    target_ = o;
  }
  return best;
}

}  // namespace app
