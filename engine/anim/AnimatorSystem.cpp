/*
 * Keeps a list of animators and evaluates them in one pass per LateUpdate, all with the same time
 * step. The list may change during the pass: Add appends beyond the count taken at its start, and
 * Remove leaves a null slot that is swept out afterwards.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {

void AnimatorSystem::LateUpdate() {
  float dt = Time::deltaTime();
  evaluating_ = true;
  // Animators enabled by a hook during the pass are evaluated from the next frame.
  size_t count = animators_.size();
  // Indexing stays valid when Add makes the vector reallocate; an iterator would not.
  for (size_t i = 0; i < count; ++i)
    if (Animator* a = animators_[i]) Scene::Call(*a, "Animator.Evaluate", [&] { a->Evaluate(dt); });
  evaluating_ = false;
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

void AnimatorSystem::Add(Animator& a) {
  if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimatorSystem::Remove(Animator& a) {
  auto it = std::find(animators_.begin(), animators_.end(), &a);
  if (it == animators_.end()) return;
  // Erasing here would shift later entries down: with index 1 removed while i is 1, the next
  // animator would be skipped this frame.
  if (evaluating_) *it = nullptr;
  else animators_.erase(it);
}

AnimatorSystem* AnimatorSystem::Of(const Animator& a) {
  Scene* s = a.gameObject().scene();
  return s ? s->GetSystem<AnimatorSystem>() : nullptr;
}

[[maybe_unused]] static const bool kAnimatorSystemRegistered =
    RegisterSceneSystem(SceneStage::Animation, [] { return std::make_unique<AnimatorSystem>(); });

}  // namespace eng
