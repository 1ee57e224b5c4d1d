#pragma once
// The scene's animation service: evaluates every enabled Animator once a frame, after the
// every-frame callbacks, timed sequences and tweens, in scaled game time.
#include <vector>

#include "engine/core/SceneSystem.h"

namespace eng {

class Animator;

class AnimatorSystem : public SceneSystem {
 public:
  void LateUpdate() override;
  void Add(Animator& a);
  void Remove(Animator& a);
  static AnimatorSystem* Of(const Animator& a);

 private:
  std::vector<Animator*> animators_;  // null entries are removed after the pass
  bool evaluating_ = false;
};

}  // namespace eng
