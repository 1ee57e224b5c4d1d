#pragma once
// How the autoplay bot drives: with the wave far off it walks to the door handle of a car near
// by (a parked one, or a traffic car standing still), boards with F, drives towards the wave
// along the navigation mesh's path with W A S D on the car's heading, brakes and gets out with F
// near the wave or when the car is stuck. It reads the cars and the hero's seat; it never
// writes a game field.
#include <iosfwd>
#include <optional>
#include <set>
#include <vector>

#include "app/autoplay/AutoplayActivity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace game {
class CarComponents;
class DriveVehicle;
}  // namespace game

namespace app {

class AutoplayControls;
class AutoplayRoute;
struct AutoplayStats;
struct HeroSight;

class AutoplayDriving {
 public:
  static constexpr float kFarWave = 80.0f;   // metres: a wave farther than this is driven to
  static constexpr float kGetOutAt = 30.0f;  // metres from the wave: the bot stops and gets out

  AutoplayDriving(AutoplayControls& controls, AutoplayRoute& route, AutoplayStats& stats, std::ostream& log);

  // A new scene: no car chosen, none given up.
  void OnSceneChanged();
  // Whether the hero sits in a car.
  static bool InCar(const HeroSight& hero);
  // Every frame: counts and logs getting in and out, and advances the clocks by `dt` seconds.
  void Watch(const HeroSight& hero, float dt);
  // This frame's goal while a drive is under way or wanted: walking to the chosen car's door
  // and boarding when the wave is farther than kFarWave; in a car, driving there and getting
  // out near it. None when driving is not the thing to do now (no car within reach, or the
  // wave is near).
  // `wave` is where the wave is (none: no enemy is left, so a driver gets out).
  std::optional<AutoplayActivity> Step(eng::Scene& scene, const HeroSight& hero, const std::optional<eng::Vec3>& wave,
                                       float dt);

 private:
  game::CarComponents* ChooseCar(eng::Scene& scene, const HeroSight& hero, const eng::Vec3& wave);
  AutoplayActivity WalkToCar(eng::Scene& scene, const HeroSight& hero, game::CarComponents& car, float dt);
  AutoplayActivity Drive(game::DriveVehicle& seat, const std::optional<eng::Vec3>& wave, float dt);

  AutoplayControls& controls_;
  AutoplayRoute& route_;
  AutoplayStats& stats_;
  std::ostream& log_;

  eng::Ref<game::CarComponents> car_;      // the car walked to
  std::set<const void*> givenUp_;          // cars whose door the hero did not reach in time
  float walkClock_ = 0;                    // seconds since the hero last came nearer car_'s door
  float nearest_ = 1e9f;                   // metres: the nearest he has come to it
  double lastWalk_ = -1;                   // game time of the last look for a car or step to one
  float chooseIn_ = 0;                     // seconds until cars are looked at again
  std::vector<eng::Vec3> path_;            // the road ahead of the car
  float repathIn_ = 0;                     // seconds
  float slowFor_ = 0;                      // seconds the car has crawled with the throttle down
  float reverseFor_ = 0;                   // seconds left backing out of a jam
  int jams_ = 0;                           // times this drive backed out
  float driveClock_ = 0;                   // seconds of this drive
  bool leaving_ = false;                   // braking to get out
  float fClock_ = 1;                       // seconds since the last F
  bool wasInCar_ = false;                  // the hero sat in a car at the last Watch
};

}  // namespace app
