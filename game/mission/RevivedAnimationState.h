#pragma once
// Animator state hook that finishes a revival: on leaving its state the character stands on
// the navigation mesh again and its parts run their respawn handling.
#include "engine/anim/StateMachineBehaviour.h"

namespace game {

class RevivedAnimationState : public eng::StateMachineBehaviour {
 public:
  void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace game
