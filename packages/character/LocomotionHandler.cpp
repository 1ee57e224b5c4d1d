/*
 * Passes the player's commands to the CharacterLocomotion on the same object each frame, turned
 * from input axes into world directions by the hero's view. Without that component it does
 * nothing.
 */
#include "packages/character/LocomotionHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/HeroView.h"
#include "packages/character/Inventory.h"
#include "packages/character/OrbitCamera.h"
#include "packages/character/PlayerInput.h"
#include "packages/character/Weapon.h"

namespace character {
using namespace eng;

void LocomotionHandler::Update() {
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  if (!loco) return;
  const PlayerCommands& c = PlayerInput::CommandsOf(gameObject());
  HeroView view = HeroViewOf(gameObject());
  Vec3 fwd = view.flatForward;
  // fwd turned a quarter to the right on the ground: looking along (0, 0, 1) gives (1, 0, 0).
  Vec3 right{fwd.z, 0, -fwd.x};
  loco->SetMoveInput(right * c.move.x + fwd * c.move.y, c.run);
  loco->SetAimDirection(fwd);
  if (c.jump) loco->Jump();
}

// No Update follows to replace the last move input, so it is set to zero here, or the character
// could walk on.
void LocomotionHandler::OnDisable() {
  if (auto* loco = gameObject().GetComponent<CharacterLocomotion>()) loco->SetMoveInput({}, false);
}

ENG_REGISTER_COMPONENT(LocomotionHandler, "LocomotionHandler") {}

}  // namespace character
