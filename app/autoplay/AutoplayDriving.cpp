#include "app/autoplay/AutoplayDriving.h"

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
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicle.h"
#include "game/vehicles/ExplodeCar.h"
#include "packages/character/Health.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/VehicleControl.h"
#include "packages/traffic/VehicleControlHub.h"

namespace app {

using eng::Key;
using eng::Vec3;

namespace {

constexpr float kCarSearch = 70.0f;      // metres: cars farther from the hero are not walked to
constexpr float kLongestWalk = 80.0f;    // metres of path to a car's door
constexpr float kWalkShare = 0.6f;       // the walk to the door is at most this share of the way to the wave
constexpr float kWalkPatience = 4.0f;    // seconds without coming half a metre nearer the door
constexpr float kCruise = 13.0f;         // metres per second on a clear road
constexpr float kTurning = 6.0f;         // metres per second through a turn
constexpr float kCornerLookAhead = 5.0f;  // metres: a path corner this near is passed

// A car the hero may walk to: sound, nobody at its wheel but the traffic's driver, and no
// faster than `speed` (a car is chosen standing still: parked, left, or a traffic car held at a
// junction; one pulling away is still followed for a while, as its driver waits for the hero
// once he is at the door).
bool Boardable(const game::CarComponents& car, float speed) {
  const eng::GameObject& root = car.gameObject();
  if (!root.activeInHierarchy() || !car.handleTrigger) return false;
  if (const auto* wreck = root.GetComponent<game::ExplodeCar>(); wreck && wreck->exploded) return false;
  if (const auto* health = root.GetComponent<character::Health>(); health && !health->IsAlive()) return false;
  const auto* ai = root.GetComponent<traffic::AIVehicle>();
  if (ai && ai->vehicleStatus == traffic::VehicleStatus::Player) return false;
  const auto* control = root.GetComponent<traffic::VehicleControl>();
  return !control || std::fabs(control->speed()) < speed;
}

// Half the car's size, from its box (a sedan's when it has none).
Vec3 HalfSize(const game::CarComponents& car) {
  if (auto* box = car.gameObject().GetComponent<eng::BoxCollider>())
    return {std::fabs(box->size.x) * 0.5f, std::fabs(box->size.y) * 0.5f, std::fabs(box->size.z) * 0.5f};
  return {0.9f, 0.5f, 2.2f};
}

// Where the hero stands to board, in the car's frame: just outside its side, by the handle.
Vec3 DoorStand(const game::CarComponents& car) {
  Vec3 handle = car.gameObject().transform().InverseTransformPoint(car.handleTrigger->transform().position());
  return {(handle.x < 0 ? -1.0f : 1.0f) * (HalfSize(car).x + 0.45f), 0, handle.z};
}

}  // namespace

AutoplayDriving::AutoplayDriving(AutoplayControls& controls, AutoplayRoute& route, AutoplayStats& stats,
                                 std::ostream& log)
    : controls_(controls), route_(route), stats_(stats), log_(log) {}

void AutoplayDriving::OnSceneChanged() {
  car_.Reset();
  givenUp_.clear();
  wasInCar_ = leaving_ = false;
  chooseIn_ = 0;
  path_.clear();
}

bool AutoplayDriving::InCar(const HeroSight& hero) {
  const auto* seat = hero.hero ? hero.hero->GetComponent<game::DriveVehicle>() : nullptr;
  return seat && seat->gettingOnCar;
}

void AutoplayDriving::Watch(const HeroSight& hero, float dt) {
  fClock_ += dt;
  chooseIn_ -= dt;
  bool inCar = InCar(hero);
  if (inCar == wasInCar_) return;
  wasInCar_ = inCar;
  log_ << "autoplay: [" << std::fixed << std::setprecision(1) << stats_.gameTime << " s] ";
  if (inCar) {
    ++stats_.drives;
    car_.Reset();
    path_.clear();
    slowFor_ = reverseFor_ = driveClock_ = 0;
    jams_ = 0;
    leaving_ = false;
    log_ << "got into a car (" << stats_.drives << ")\n";
  } else {
    route_.Clear();
    chooseIn_ = 8.0f;  // on foot for a while: the wave is near, or that car went nowhere
    log_ << "got out of the car\n";
  }
}

std::optional<AutoplayActivity> AutoplayDriving::Step(eng::Scene& scene, const HeroSight& hero,
                                                      const std::optional<Vec3>& wave, float dt) {
  auto* seat = hero.hero->GetComponent<game::DriveVehicle>();
  if (!seat) return std::nullopt;
  if (seat->gettingOnCar) return Drive(*seat, wave, dt);
  // A car chosen before the hero went off for something else is chosen again.
  bool resumed = stats_.gameTime - lastWalk_ > 0.5;
  lastWalk_ = stats_.gameTime;
  if (!wave || Distance(Flat(hero.pos), Flat(*wave)) <= kFarWave) {
    car_.Reset();
    return std::nullopt;
  }
  game::CarComponents* car = resumed ? nullptr : car_.Get();
  if (car && !Boardable(*car, 8.0f)) car = nullptr;
  if (!car && chooseIn_ <= 0) {
    chooseIn_ = 1.0f;
    car = ChooseCar(scene, hero, *wave);
      walkClock_ = 0;
    nearest_ = 1e9f;
  }
  car_ = car;
  if (!car) return std::nullopt;
  return WalkToCar(scene, hero, *car, dt);
}

// The car whose door the shortest path reaches (a short walk beside the way to the wave),
// among the few nearest within kCarSearch that do not stand much farther from the wave than
// the hero does.
game::CarComponents* AutoplayDriving::ChooseCar(eng::Scene& scene, const HeroSight& hero, const Vec3& wave) {
  float heroToWave = Distance(Flat(hero.pos), Flat(wave));
  std::vector<std::pair<float, game::CarComponents*>> near;
  for (game::CarComponents* car : scene.FindObjectsOfType<game::CarComponents>()) {
    if (givenUp_.count(car) || !Boardable(*car, 1.0f)) continue;
    Vec3 door = car->handleTrigger->transform().position();
    float d = Distance(Flat(hero.pos), Flat(door));
    if (d < kCarSearch && Distance(Flat(door), Flat(wave)) < heroToWave + 10.0f) near.emplace_back(d, car);
  }
  std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  game::CarComponents* best = nullptr;
  float bestLength = std::min(kLongestWalk, heroToWave * kWalkShare);
  for (size_t i = 0; i < near.size() && i < 4; ++i) {
    game::CarComponents& car = *near[i].second;
    Vec3 door = car.gameObject().transform().TransformPoint(DoorStand(car));
    eng::NavMeshPath p;
    if (!eng::NavMesh::CalculatePath(hero.pos, door, eng::NavMesh::AllAreas, p) || p.corners.empty() ||
        Distance(Flat(p.corners.back()), Flat(door)) > 0.8f)
      continue;
    if (p.Length() < bestLength) {
      bestLength = p.Length();
      best = near[i].second;
    }
  }
  return best;
}

// Up to the door handle, then F while the game offers boarding (its GET IN button shows).
AutoplayActivity AutoplayDriving::WalkToCar(eng::Scene& scene, const HeroSight& hero, game::CarComponents& car,
                                            float dt) {
  // Round the car when he is on its far side: to the corner on his side at the nearer end, to
  // the corner on the door's side, then along the car to the door.
  eng::Transform& body = car.gameObject().transform();
  Vec3 half = HalfSize(car);
  Vec3 goal = DoorStand(car);
  Vec3 at = body.InverseTransformPoint(hero.pos);
  float side = goal.x < 0 ? -1.0f : 1.0f, end = at.z < 0 ? -1.0f : 1.0f;
  if (at.x * side < half.x) {
    bool alongside = std::fabs(at.z) < half.z + 0.8f;
    goal = {(alongside ? -side : side) * (half.x + 0.8f), 0, end * (half.z + 1.3f)};
  }
  goal = body.TransformPoint(goal);
  float d = Distance(Flat(hero.pos), Flat(goal));
  // A door he comes no nearer to (a wall or a post beside it) is given up.
  float toDoor = Distance(Flat(hero.pos), Flat(body.TransformPoint(DoorStand(car))));
  walkClock_ = toDoor < nearest_ - 0.5f ? 0 : walkClock_ + dt;
  nearest_ = std::min(nearest_, toDoor);
  if (walkClock_ > kWalkPatience) {
      givenUp_.insert(&car);
    car_.Reset();
  }
  if (d > 4.0f) route_.SteerTowards(hero.hero, hero.pos, goal, *hero.cam, true, true);
  else route_.StepTowards(hero.hero, hero.pos, goal, *hero.cam, false, true);
  auto* hub = scene.FindObjectOfType<traffic::VehicleControlHub>(true);
  bool offered = hub && hub->getInButton && hub->getInButton->activeSelf();
  if (offered && fClock_ > 0.4f) {
    controls_.Tap(Key::F);
    fClock_ = 0;
  }
  return AutoplayActivity::WalkingToCar;
}

// Along the navigation mesh's path from the car to the wave: steer onto the next corner by the
// car's heading, slow for turns, back out of a jam, and brake to a stop before getting out.
AutoplayActivity AutoplayDriving::Drive(game::DriveVehicle& seat, const std::optional<Vec3>& wave, float dt) {
  game::CarComponents* car = seat.carComponents.Get();
  if (!car) return AutoplayActivity::Driving;
  eng::Transform& body = car->gameObject().transform();
  auto* control = car->gameObject().GetComponent<traffic::VehicleControl>();
  float speed = control ? control->speed() : 0;
  Vec3 pos = body.position();
  Vec3 forward = Flat(body.forward()).Normalized();
  Vec3 right{forward.z, 0, -forward.x};
  driveClock_ += dt;
  if (!wave || Distance(Flat(pos), Flat(*wave)) < kGetOutAt || jams_ >= 4 || driveClock_ > 90.0f) leaving_ = true;
  if (leaving_) {
    if (std::fabs(speed) > 1.0f) {
      controls_.Hold(speed > 0 ? Key::S : Key::W);
      controls_.Hold(Key::B);
    } else if (fClock_ > 0.5f) {
      controls_.Tap(Key::F);
      fClock_ = 0;
    }
    return AutoplayActivity::LeavingCar;
  }

  repathIn_ -= dt;
  if (path_.empty() || repathIn_ <= 0) {
    eng::NavMeshPath p;
    path_.clear();
    if (eng::NavMesh::CalculatePath(pos, *wave, eng::NavMesh::AllAreas, p) && p.corners.size() > 1)
      path_.assign(p.corners.begin() + 1, p.corners.end());
    else path_ = {*wave};
    repathIn_ = 1.0f;
  }
  while (path_.size() > 1 && Distance(Flat(pos), Flat(path_.front())) < kCornerLookAhead) path_.erase(path_.begin());
  Vec3 to = Flat(path_.front() - pos);
  float toCorner = to.Length();
  Vec3 dir = toCorner > 0.01f ? to / toCorner : forward;
  float angle = std::atan2(Dot(dir, right), Dot(dir, forward)) * kRad2Deg;  // positive: to the right

  if (reverseFor_ > 0) {  // backing out, the nose swinging towards the way on
    reverseFor_ -= dt;
    controls_.Hold(Key::S);
    controls_.Hold(angle > 0 ? Key::A : Key::D);
    return AutoplayActivity::Driving;
  }
  // The way on behind: round on full lock at a crawl; a kerb or a wall in the way makes it a
  // jam, backed out of on the other lock (a three-point turn).
  float want = kCruise;
  if (std::fabs(angle) > 20.0f) want = kTurning;
  if (std::fabs(angle) > 90.0f) want = kTurning - 2.0f;
  if (path_.size() > 1 && toCorner < 15.0f) {  // a turn comes at the next corner
    Vec3 next = Flat(path_[1] - path_[0]);
    if (next.Length() > 0.5f && Dot(next.Normalized(), dir) < 0.8f) want = std::min(want, kTurning + 1.0f);
  }
  if (angle > 5.0f) controls_.Hold(Key::D);
  if (angle < -5.0f) controls_.Hold(Key::A);
  if (speed < want) controls_.Hold(Key::W);
  else if (speed > want + 2.0f) controls_.Hold(Key::S);

  slowFor_ = speed < want && speed < 1.0f ? slowFor_ + dt : 0;
  if (slowFor_ > 1.5f) {  // pressed against something: back off and try again
    slowFor_ = 0;
    reverseFor_ = 1.2f;
    ++jams_;
    repathIn_ = 0;
  }
  return AutoplayActivity::Driving;
}

}  // namespace app
