/*
 * Maps each activity to a fixed phrase through one switch; the phrases are string literals that
 * live as long as the program, so a caller may keep the pointer and must not free it.
 */
#include "app/autoplay/AutoplayActivity.h"

namespace app {

const char* DescriptionOf(AutoplayActivity activity) {
  switch (activity) {
    case AutoplayActivity::Starting:
      return "starting";
    case AutoplayActivity::Fighting:
      return "fighting";
    case AutoplayActivity::ClosingIn:
      return "closing in";
    case AutoplayActivity::Hunting:
      return "hunting";
    case AutoplayActivity::TakingCover:
      return "taking cover";
    case AutoplayActivity::FetchingWeapon:
      return "fetching a weapon";
    case AutoplayActivity::FetchingHealth:
      return "fetching health";
    case AutoplayActivity::FetchingArmour:
      return "fetching armour";
    case AutoplayActivity::FetchingAmmunition:
      return "fetching ammunition";
    case AutoplayActivity::WalkingToCar:
      return "walking to a car";
    case AutoplayActivity::Driving:
      return "driving";
    case AutoplayActivity::LeavingCar:
      return "getting out of the car";
    case AutoplayActivity::Hooking:
      return "hooking";
    case AutoplayActivity::Waiting:
      return "waiting";
    case AutoplayActivity::WaitingForNextWave:
      return "waiting for the next wave";
  }
  // Reached just by a value outside the enumerators, such as one cast from an integer. The switch
  // has no default, so compilers that warn about unhandled enumerators can point out a new one.
  return "?";
}

}  // namespace app
