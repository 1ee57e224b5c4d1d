#pragma once
// What the autoplay bot is doing this frame: one goal per frame, named in its status line.

namespace app {

enum class AutoplayActivity {
  Starting,
  Fighting,   // target in sight and in reach: strafing and firing
  ClosingIn,  // target in sight, out of reach
  Hunting,    // target out of sight
  TakingCover,
  FetchingWeapon,
  FetchingHealth,
  FetchingArmour,
  FetchingAmmunition,
  WalkingToCar,
  Driving,
  LeavingCar,  // braking to a stop and getting out
  Hooking,     // aiming, firing or riding the grappling hook
  Waiting,             // an enemy is left but nothing is to be done about it now
  WaitingForNextWave,  // no enemy left
};

// The words the status line uses for it: "fighting", "fetching health", ...
const char* DescriptionOf(AutoplayActivity activity);

}  // namespace app
