#pragma once
// Plays the state machine of a character: named parameters (bool, float, int, trigger),
// states with procedural poses and hooks, transitions on parameter conditions, and blending
// between the poses of the old and the new state. Evaluated once a frame after the
// every-frame callbacks, in scaled game time (it stands still while the game is paused).
//
// Each layer has one current state. Layer 0 poses the whole body; a state on layer 1 or
// above plays over it in the parts its pose drives (an "aim" layer over the walk cycle).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorData.h"
#include "engine/anim/Pose.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {

class Animator : public Component {
 public:
  std::vector<AnimatorParameterDef> parameters;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransitionDef> transitions;
  std::string defaultState;  // layer 0's first state; empty: the first listed state of layer 0
  float speed = 1.0f;        // playback rate of every state

  // Parameters. An unknown name or a type mismatch logs one warning per name and is ignored.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  // A trigger stays set until a transition that tests it is taken, or it is reset.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const;
  // Every parameter's present value by name (bools and triggers as true/false).
  nlohmann::json ParameterValues() const;

  // Jumps to `state` at `normalizedTime` with no blending. Another state is left (its exit
  // hooks run) and `state` entered; naming the current state restarts it in place, without
  // leaving it. `layer` -1 finds the state on any layer. Unknown states log a warning.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;  // blending from the previous state's pose
  int layerCount() const;

  // Attaches a hook to every state named `state` (on any layer); the animator owns it.
  StateMachineBehaviour* AddBehaviour(const std::string& state, std::unique_ptr<StateMachineBehaviour> b);
  template <class T>
  T* AddBehaviour(const std::string& state) {
    return static_cast<T*>(AddBehaviour(state, std::make_unique<T>()));
  }
  // The first attached hook of type T, on any state.
  template <class T>
  T* GetBehaviour() const {
    for (const State& s : states_)
      for (const auto& b : s.behaviours)
        if (T* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // Advances every layer by `dt` seconds, runs hooks and transitions, and poses the parts.
  void Evaluate(float dt);
  // Finds the body parts again and takes their present local poses as the rest pose.
  void Rebind();
  // Rebuilds the state machine from the data fields; the layers start again from their
  // default states and hooks attached from code are dropped. Growing or replacing a data
  // vector rebuilds by itself; call this after editing entries in place.
  void Rebuild();
  const Pose& currentPose() const { return pose_; }  // what the last evaluation wrote

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Param {
    std::string name;
    AnimatorParameterType type;
    float value;
  };
  struct State {
    const AnimatorStateDef* def;
    int speedParam;  // index into params_, -1 for none
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
  };
  struct Layer {
    int defaultState = -1;
    int current = -1;  // index into states_, -1 before the first evaluation
    float normalizedTime = 0;
    float seconds = 0;  // time spent in the current state
    Pose from;          // pose shown when the last transition began
    float blend = 0, blendDuration = 0;
    bool started = false;
  };
  struct Bone {
    Ref<GameObject> part;  // parts may be destroyed under the animator
    Transform* transform() const { return part ? &part.Get()->transform() : nullptr; }
    Vec3 restPosition;
    Quat restRotation;
  };
  struct PendingPlay {
    int layer, state;
    float normalizedTime;
  };

  void EnsureBuilt();
  // The steps of EnsureBuilt, in order: each reads the data and reports bad entries.
  void BuildParameters();
  void BuildStates();
  void BuildTransitions();
  Param* FindParam(const std::string& name, AnimatorParameterType type, bool reading) const;
  void Warn(const std::string& key, const std::string& text) const;
  int FindState(const std::string& name, int layer) const;
  float Rate(const State& s) const;
  AnimatorStateInfo Info(int layer) const;
  void Switch(int layer, int state, float normalizedTime, float blendDuration);
  void RunPendingPlays();
  bool TryTransitions(int layer);
  void ApplyPose(uint32_t driven);
  std::string Where(const std::string& field = {}) const;

  std::vector<Param> params_;
  std::vector<State> states_;
  std::vector<Layer> layers_;
  struct Transition {
    const AnimatorTransitionDef* def;
    int from;  // index into states_, -1 for "any"
    int to;
    std::vector<int> params;  // index into params_ of each condition
  };
  std::vector<Transition> transitions_;  // the valid ones, in listed order
  std::vector<PendingPlay> pendingPlays_;
  std::array<Bone, kBodyPartCount> bones_{};
  Pose pose_;
  mutable std::vector<std::string> warned_;
  int hookDepth_ = 0;  // > 0 while hooks run: Play() calls wait until they return
  // Where the data vectors stood when the machine was built: a change of size or storage
  // (code filling the fields after creation) rebuilds it.
  std::array<const void*, 3> builtData_{};
  std::array<size_t, 3> builtSize_{};
  bool built_ = false;
  bool bound_ = false;
  bool registered_ = false;
};

}  // namespace eng
