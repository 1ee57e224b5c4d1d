#pragma once
// Hooks on animator states. A behaviour class is registered by name and attached to a state
// in the animator's data ("behaviours": ["RevivedAnimationState"]) or from code
// (animator.AddBehaviour<T>("revived")). Each animator gets its own instances.
//
// For every state of a layer the animator calls, in this order: OnStateEnter once when the
// state starts, OnStateUpdate every evaluated frame while it is the layer's state (the frame
// it was entered included), and OnStateExit exactly once when the layer leaves it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  int layer = 0;
  float normalizedTime = 0;  // cycles played: the integer part counts loops, the fraction is the phase
  float length = 0;          // seconds of one cycle
  float speed = 1;           // rate at which the state plays now
  bool loop = true;
  bool IsName(const std::string& n) const { return name == n; }
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
};

}  // namespace eng
