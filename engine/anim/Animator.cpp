/*
 * Runs a character's animation as layered state machines that end in one pose for its body parts.
 * EnsureBuilt checks the parameter, state and transition data and resolves names to indices, and
 * the calls that use the result run it first. Evaluate then takes each layer in turn through its
 * clock, queued plays, at most one transition and its hooks, stacks the layers' poses and writes
 * the result to the bound transforms. Layers share one set of parameters, so a trigger spent by a
 * lower layer is gone for those above. Hooks may call Play, which queues, or destroy the animator,
 * which is checked after each hook.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// Samples at phase 0 only, so it counts on a pose kind driving the same parts at every phase.
uint32_t MaskOf(PoseKind kind) { return SamplePose(kind, 0, 0).mask; }

// Parts are found depth-first by name, not inside another animated character (a driver seated
// in an animated car keeps its own parts).
bool IsAnimated(const Transform& t) { return t.gameObject().GetComponent<Animator>() != nullptr; }

}  // namespace

// Scene data ---------------------------------------------------------------------------

// Errors name the file the animator's data came from: the template's own file for a copy of a
// template, the scene's for data a scene gives (or overrides); no file for an animator made by code.
std::string Animator::Where(const std::string& field) const { return DataWhere(field); }

// Logs once per key for the animator's lifetime, since a rebuild does not clear the list. This
// keeps a bad name used every frame from flooding the log.
void Animator::Warn(const std::string& key, const std::string& text) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log::Warning(Where() + ": " + text);
}

// Needed after editing an entry in place, which changes neither the address nor the size that
// EnsureBuilt compares.
void Animator::Rebuild() {
  built_ = false;
  EnsureBuilt();
}

// Builds the running state machine from the data, reporting and skipping bad entries so a
// character with a broken controller still stands and plays what is valid.
void Animator::EnsureBuilt() {
  // The address and length of the three lists stand in for a full comparison, so this is cheap
  // enough to run at each call. A moved list must trigger a rebuild because states and transitions
  // keep pointers into it.
  std::array<const void*, 3> data{parameters.data(), states.data(), transitions.data()};
  std::array<size_t, 3> size{parameters.size(), states.size(), transitions.size()};
  if (built_ && data == builtData_ && size == builtSize_) return;
  built_ = true;
  builtData_ = data;
  builtSize_ = size;
  // A rebuild starts from nothing: parameters return to their declared values, layers enter their
  // default states again, and hooks attached through AddBehaviour are dropped.
  params_.clear();
  states_.clear();
  layers_.clear();
  transitions_.clear();
  pendingPlays_.clear();
  // The order matters: states look up their speed parameter in params_, and transitions look up
  // both states and parameters.
  BuildParameters();
  BuildStates();
  BuildTransitions();
}

void Animator::BuildParameters() {
  for (size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameterDef& p = parameters[i];
    auto at = [&] { return Where("parameters[" + std::to_string(i) + "]") + ": "; };
    if (p.name.empty()) {
      Log::Error(at() + "a parameter needs a name; it is ignored");
      continue;
    }
    bool dup = std::any_of(params_.begin(), params_.end(), [&](const Param& q) { return q.name == p.name; });
    if (dup) {
      Log::Error(at() + "parameter '" + p.name + "' is declared twice; the second one is ignored");
      continue;
    }
    // Every type is stored as a float. An int declared as 2.7 becomes 2, and a bool or trigger
    // becomes exactly 0 or 1.
    float v = p.type == AnimatorParameterType::Int ? std::trunc(p.value.number) : p.value.number;
    if (p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger) v = v != 0 ? 1.0f : 0.0f;
    params_.push_back({p.name, p.type, v});
  }
}

// States, the layers they make up, and each layer's default state.
void Animator::BuildStates() {
  int layerCount = 0;
  for (size_t i = 0; i < states.size(); ++i) {
    const AnimatorStateDef& d = states[i];
    auto at = [&] { return Where("states[" + std::to_string(i) + "]") + ": "; };
    if (d.name.empty()) {
      Log::Error(at() + "a state needs a name; it is ignored");
      continue;
    }
    if (d.layer < 0 || d.layer > 7) {
      Log::Error(at() + "layer must be 0..7, got " + std::to_string(d.layer) + "; the state is ignored");
      continue;
    }
    // The search covers all layers, so a state name is unique in the whole animator and
    // transitions can name a state without its layer.
    if (FindState(d.name, -1) >= 0) {
      Log::Error(at() + "state '" + d.name + "' is declared twice; the second one is ignored");
      continue;
    }
    // Stays -1 when no usable parameter is named, which Rate takes as no extra factor.
    int speedParam = -1;
    if (!d.speedParam.empty()) {
      auto it = std::find_if(params_.begin(), params_.end(), [&](const Param& p) { return p.name == d.speedParam; });
      if (it == params_.end() || it->type != AnimatorParameterType::Float)
        Log::Error(at() + "speedParam '" + d.speedParam +
                   "' is not a float parameter; the state plays at its own speed");
      else speedParam = static_cast<int>(it - params_.begin());
    }
    State s{&d, speedParam, {}};
    for (const StateBehaviourName& b : d.behaviours) {
      auto made = StateBehaviourRegistry::Create(b.name);
      if (made) s.behaviours.push_back(std::move(made));
      else Log::Error(at() + "no state behaviour class named '" + b.name + "'");
    }
    states_.push_back(std::move(s));
    layerCount = std::max(layerCount, d.layer + 1);
  }
  // Sized by the highest layer in use. States on layers 0 and 2 give three layers, and layer 1
  // keeps no default state and never enters one.
  layers_.resize(static_cast<size_t>(layerCount));
  for (size_t i = 0; i < states_.size(); ++i) {
    Layer& l = layers_[static_cast<size_t>(states_[i].def->layer)];
    // The first valid state listed for a layer becomes its default.
    if (l.defaultState < 0) l.defaultState = static_cast<int>(i);
  }
  if (!defaultState.empty()) {
    // Only layer 0 can have its default chosen by name. A hit also proves that layers_[0] exists,
    // so an animator without states is not indexed.
    int s = FindState(defaultState, 0);
    if (s >= 0) layers_[0].defaultState = s;
    else Log::Error(Where("defaultState") + ": no state '" + defaultState + "' on layer 0; the first state is used");
  }
}

void Animator::BuildTransitions() {
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransitionDef& t = transitions[i];
    auto at = [&] { return Where("transitions[" + std::to_string(i) + "]") + ": "; };
    int to = FindState(t.to, -1);
    if (to < 0) {
      Log::Error(at() + "goes to unknown state '" + t.to + "'; the transition is ignored");
      continue;
    }
    // -1 marks a transition from any state. Such a transition skips the layer check below and
    // belongs to the layer of its target.
    int from = -1;
    if (t.from != "any") {
      from = FindState(t.from, -1);
      if (from < 0) {
        Log::Error(at() + "comes from unknown state '" + t.from + "'; the transition is ignored");
        continue;
      }
      if (states_[static_cast<size_t>(from)].def->layer != states_[static_cast<size_t>(to)].def->layer) {
        Log::Error(at() + "joins states of different layers; the transition is ignored");
        continue;
      }
    }
    // The parameter indices are filled in the same order as the conditions, and TryTransitions
    // relies on the two lists matching entry by entry.
    Transition resolved{&t, from, to, {}};
    for (const AnimatorConditionDef& c : t.conditions) {
      auto p = std::find_if(params_.begin(), params_.end(), [&](const Param& q) { return q.name == c.param; });
      if (p == params_.end()) {
        Log::Error(at() + "tests unknown parameter '" + c.param + "'; the transition is ignored");
        break;
      }
      resolved.params.push_back(static_cast<int>(p - params_.begin()));
    }
    // An unknown parameter breaks off the loop and leaves fewer indices than conditions, so the
    // whole transition is dropped rather than run with a condition missing.
    if (resolved.params.size() == t.conditions.size()) transitions_.push_back(std::move(resolved));
  }
}

// Parameters ---------------------------------------------------------------------------

Animator::Param* Animator::FindParam(const std::string& name, AnimatorParameterType type, bool reading) const {
  // Building first lets parameters be used before Start. The pointer returned goes into params_
  // and is good only until the next rebuild. Null means a missing name or a wrong type, on which
  // setters do nothing and getters give false or 0.
  const_cast<Animator*>(this)->EnsureBuilt();
  for (const Param& p : params_) {
    if (p.name != name) continue;
    if (p.type != type) {
      Warn("type:" + name, std::string(reading ? "reading" : "setting") + " parameter '" + name + "' as " +
                               TypeName(type) + ", but it is a " + TypeName(p.type) + " parameter");
      return nullptr;
    }
    return const_cast<Param*>(&p);
  }
  Warn("missing:" + name, "parameter '" + name + "' does not exist");
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Bool, false)) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
  const Param* p = FindParam(name, AnimatorParameterType::Bool, true);
  return p && p->value != 0;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Float, false)) p->value = value;
}
float Animator::GetFloat(const std::string& name) const {
  const Param* p = FindParam(name, AnimatorParameterType::Float, true);
  return p ? p->value : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
  // Held as a float, so whole numbers are exact up to 16,777,216 and may be rounded beyond that.
  if (Param* p = FindParam(name, AnimatorParameterType::Int, false)) p->value = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
  const Param* p = FindParam(name, AnimatorParameterType::Int, true);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetTrigger(const std::string& name) {
  // Stays set until a transition uses it up or ResetTrigger clears it, so it can be raised well
  // before a state is ready to react.
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, false)) p->value = 1.0f;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, false)) p->value = 0.0f;
}
bool Animator::HasParameter(const std::string& name) const {
  const_cast<Animator*>(this)->EnsureBuilt();
  return std::any_of(params_.begin(), params_.end(), [&](const Param& p) { return p.name == name; });
}

nlohmann::json Animator::ParameterValues() const {
  const_cast<Animator*>(this)->EnsureBuilt();
  nlohmann::json out = nlohmann::json::object();
  for (const Param& p : params_) {
    if (p.type == AnimatorParameterType::Float) out[p.name] = p.value;
    else if (p.type == AnimatorParameterType::Int) out[p.name] = static_cast<int>(p.value);
    else out[p.name] = p.value != 0;
  }
  return out;
}

// States -------------------------------------------------------------------------------

int Animator::FindState(const std::string& name, int layer) const {
  // A negative layer searches all of them. It does not build, because BuildStates calls it on the
  // half-filled list.
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].def->name == name && (layer < 0 || states_[i].def->layer == layer)) return static_cast<int>(i);
  return -1;
}

int Animator::layerCount() const {
  const_cast<Animator*>(this)->EnsureBuilt();
  return static_cast<int>(layers_.size());
}

// The product of the animator's speed, the state's speed and the optional parameter. A negative
// product becomes 0, so an animation stops rather than plays backwards.
float Animator::Rate(const State& s) const {
  float r = speed * s.def->speed;
  if (s.speedParam >= 0) r *= params_[static_cast<size_t>(s.speedParam)].value;
  return std::max(0.0f, r);
}

// Expects built data and does not check for it, so Switch and Evaluate can call it midway. A layer
// out of range gives an otherwise default info.
AnimatorStateInfo Animator::Info(int layer) const {
  AnimatorStateInfo info;
  info.layer = layer;
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const Layer& l = layers_[static_cast<size_t>(layer)];
  // Before the first Evaluate a layer has no current state, so its default is reported at time 0.
  int s = l.current >= 0 ? l.current : l.defaultState;
  if (s < 0) return info;
  const State& st = states_[static_cast<size_t>(s)];
  info.name = st.def->name;
  info.normalizedTime = l.current >= 0 ? l.normalizedTime : 0;
  info.length = st.def->length;
  info.speed = Rate(st);
  info.loop = st.def->loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  const_cast<Animator*>(this)->EnsureBuilt();
  return Info(layer);
}

bool Animator::IsInTransition(int layer) const {
  const_cast<Animator*>(this)->EnsureBuilt();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return false;
  const Layer& l = layers_[static_cast<size_t>(layer)];
  // A cut has a blend duration of 0 and is never in transition, since 0 < 0 is false.
  return l.blend < l.blendDuration;
}

// Takes ownership and returns a plain pointer for the caller's use. With an unknown state the hook
// is destroyed and null comes back. The pointer dies with the next rebuild.
StateMachineBehaviour* Animator::AddBehaviour(const std::string& state, std::unique_ptr<StateMachineBehaviour> b) {
  EnsureBuilt();
  StateMachineBehaviour* raw = b.get();
  int s = FindState(state, -1);
  if (s < 0) {
    Warn("hook:" + state, "no state '" + state + "' to attach a hook to");
    return nullptr;
  }
  states_[static_cast<size_t>(s)].behaviours.push_back(std::move(b));
  return raw;
}

// Leaves the layer's state (exit hooks, once) and enters `state` (enter hooks). Play() calls
// made by the hooks wait until the hooks have returned.
void Animator::Switch(int layer, int state, float normalizedTime, float blendDuration) {
  Layer& l = layers_[static_cast<size_t>(layer)];
  int old = l.current;
  // While this is above 0, Play only queues. Otherwise a hook could switch the layer in the middle
  // of this switch.
  ++hookDepth_;
  if (old >= 0) {
    AnimatorStateInfo info = Info(layer);
    for (auto& b : states_[static_cast<size_t>(old)].behaviours) {
      Scene::Call(*this, "StateMachineBehaviour.OnStateExit", [&] { b->OnStateExit(*this, info, layer); });
      if (IsDestroyed()) return;
    }
  }
  // The blend starts from the last pose shown, not from the old state's own pose, so a switch
  // during a blend does not jump.
  l.from = pose_;
  // pose_ holds all layers combined, so an upper layer keeps only the parts its old state drove.
  // On first entry it keeps none.
  if (layer > 0) l.from.mask = old >= 0 ? MaskOf(states_[static_cast<size_t>(old)].def->pose) : 0;
  l.current = state;
  l.normalizedTime = normalizedTime;
  // Sets the clock in seconds to match the start point: 0.5 into a 2 s state is 1 s.
  l.seconds = normalizedTime * states_[static_cast<size_t>(state)].def->length;
  l.blend = 0;
  l.blendDuration = blendDuration;
  AnimatorStateInfo info = Info(layer);
  for (auto& b : states_[static_cast<size_t>(state)].behaviours) {
    Scene::Call(*this, "StateMachineBehaviour.OnStateEnter", [&] { b->OnStateEnter(*this, info, layer); });
    if (IsDestroyed()) return;
  }
  --hookDepth_;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  EnsureBuilt();
  int s = FindState(state, layer);
  if (s < 0) {
    Warn("play:" + state,
         "no state '" + state + "'" + (layer >= 0 ? " on layer " + std::to_string(layer) : "") + " to play");
    return;
  }
  // With layer -1 the state is found by name alone, so the layer is taken from the state itself.
  int l = states_[static_cast<size_t>(s)].def->layer;
  if (hookDepth_ > 0) {
    pendingPlays_.push_back({l, s, normalizedTime});
    return;
  }
  Layer& ly = layers_[static_cast<size_t>(l)];
  // Marks the layer as started so that the next Evaluate does not replace this state with the
  // default one.
  ly.started = true;
  // Playing the current state only moves its clock and ends any blend. Exit and enter hooks are
  // not called.
  if (ly.current == s) {
    ly.normalizedTime = normalizedTime;
    ly.seconds = normalizedTime * states_[static_cast<size_t>(s)].def->length;
    ly.blend = ly.blendDuration;
    return;
  }
  Switch(l, s, normalizedTime, 0);
}

void Animator::RunPendingPlays() {
  // Hooks run by these plays may queue more. Two states that keep playing each other would loop
  // forever, so it stops after 8 rounds and leaves the rest queued for the next call.
  for (int guard = 0; guard < 8 && !pendingPlays_.empty() && !IsDestroyed(); ++guard) {
    // Takes the list away first, because Play can append to pendingPlays_ while this batch is
    // being walked.
    std::vector<PendingPlay> plays = std::move(pendingPlays_);
    pendingPlays_.clear();
    for (const PendingPlay& p : plays) Play(states_[static_cast<size_t>(p.state)].def->name, p.layer, p.normalizedTime);
  }
}

// Transitions are tried in the order of the data and the first that holds wins, so their order is
// their priority.
bool Animator::TryTransitions(int layer) {
  Layer& l = layers_[static_cast<size_t>(layer)];
  if (l.current < 0) return false;
  for (const Transition& t : transitions_) {
    if (states_[static_cast<size_t>(t.to)].def->layer != layer) continue;
    // A transition from any state is skipped when its target is already playing, which would
    // otherwise restart that state each frame its conditions hold.
    if (t.from < 0 ? t.to == l.current : t.from != l.current) continue;
    // A negative exitTime means no wait. normalizedTime does not wrap in a loop, so 2.5 waits for
    // two and a half passes.
    if (t.def->exitTime >= 0 && l.normalizedTime < t.def->exitTime) continue;
    bool holds = true;
    for (size_t c = 0; c < t.params.size() && holds; ++c) {
      const Param& p = params_[static_cast<size_t>(t.params[c])];
      // A trigger only has to be set; its condition's comparison is not looked at.
      holds = p.type == AnimatorParameterType::Trigger ? p.value != 0 : t.def->conditions[c].Holds(p.value);
    }
    if (!holds) continue;
    // Done only after all conditions hold, so a transition that fails on another condition leaves
    // its triggers set. It also comes before Switch, so enter hooks already see them cleared.
    for (int p : t.params)  // the transition uses up its triggers
      if (params_[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger)
        params_[static_cast<size_t>(p)].value = 0;
    Switch(layer, t.to, 0, std::max(0.0f, t.def->duration));
    return true;
  }
  return false;
}

// Evaluation ---------------------------------------------------------------------------

void Animator::Evaluate(float dt) {
  EnsureBuilt();
  if (!bound_) Rebind();
  for (size_t i = 0; i < layers_.size() && !IsDestroyed(); ++i) {
    int li = static_cast<int>(i);
    Layer& l = layers_[i];
    // A layer entering its default state does not advance in that frame, so its first pose is the
    // state's start.
    if (!l.started) {
      l.started = true;
      if (l.defaultState >= 0) Switch(li, l.defaultState, 0, 0);
    } else if (l.current >= 0) {
      const State& s = states_[static_cast<size_t>(l.current)];
      // Time is a fraction of the state's length: 0.02 s at rate 1.5 in a 0.6 s state adds 0.05.
      // The floor on length avoids dividing by 0. The seconds and blend clocks below ignore the
      // rate.
      l.normalizedTime += dt * Rate(s) / std::max(1e-4f, s.def->length);
      l.seconds += dt;
      l.blend += dt;
    }
    RunPendingPlays();
    if (IsDestroyed()) return;
    TryTransitions(li);
    RunPendingPlays();
    if (IsDestroyed() || l.current < 0) continue;
    // Read after the transition step, so a state entered in this frame gets its update hook in the
    // same frame.
    AnimatorStateInfo info = Info(li);
    ++hookDepth_;
    for (auto& b : states_[static_cast<size_t>(l.current)].behaviours) {
      Scene::Call(*this, "StateMachineBehaviour.OnStateUpdate", [&] { b->OnStateUpdate(*this, info, li); });
      if (IsDestroyed()) return;
    }
    --hookDepth_;
    RunPendingPlays();
  }
  if (IsDestroyed()) return;

  // Layers are stacked from 0 upwards, each over the result of those below. driven gathers the
  // parts that some layer poses.
  Pose below = Pose::Rest();
  uint32_t driven = 0;
  for (const Layer& l : layers_) {
    Pose current;
    if (l.current >= 0) {
      const AnimatorStateDef& d = *states_[static_cast<size_t>(l.current)].def;
      // At 2.25 a looping state shows phase 0.25, while one that does not loop holds its end at 1.
      float phase = d.loop ? l.normalizedTime - std::floor(l.normalizedTime) : Clamp01(l.normalizedTime);
      current = SamplePose(d.pose, phase, l.seconds);
    }
    if (l.blend < l.blendDuration) {
      below = BlendPose(l.from, current, below, l.blend / l.blendDuration);
      // During a blend the parts of the old state count as well, so a part the new state lacks is
      // still written until the blend ends.
      driven |= l.from.mask | current.mask;
    } else {
      below = LayerPose(below, current);
      driven |= current.mask;
    }
  }
  pose_ = below;
  pose_.mask = driven;
  ApplyPose(driven);
}

void Animator::ApplyPose(uint32_t driven) {
  for (int i = 0; i < kBodyPartCount; ++i) {
    Bone& b = bones_[static_cast<size_t>(i)];
    Transform* t = b.transform();
    // A missing part is skipped, and one that no layer drives keeps its present transform.
    if (!t || !((driven >> i) & 1u)) continue;
    t->SetLocalRotation(b.restRotation * pose_.rotation[static_cast<size_t>(i)]);
    // Only the hips move; other parts just rotate. hipsDrop is a share of the rest height, so 0.1
    // with hips at 0.9 lowers them by 0.09 and suits characters of different sizes.
    if (static_cast<BodyPart>(i) == BodyPart::Hips)
      t->SetLocalPosition(b.restPosition + pose_.hipsOffset - Vec3(0, pose_.hipsDrop * b.restPosition.y, 0));
  }
}

void Animator::Rebind() {
  // Puts the parts bound so far back to rest first. Otherwise the values read below would be the
  // current animated pose, and each rebind would add that pose to the rest pose.
  for (Bone& b : bones_)
    if (Transform* t = b.transform()) {
      t->SetLocalRotation(b.restRotation);
      t->SetLocalPosition(b.restPosition);
    }
  for (int i = 0; i < kBodyPartCount; ++i) {
    Bone& b = bones_[static_cast<size_t>(i)];
    Transform* part = transform().FindDescendant(BodyPartName(static_cast<BodyPart>(i)), IsAnimated);
    b.part = Ref<GameObject>(part ? &part->gameObject() : nullptr);
    if (Transform* t = b.transform()) {
      b.restPosition = t->localPosition();
      b.restRotation = t->localRotation();
    }
  }
  bound_ = true;
}

// Lifecycle ----------------------------------------------------------------------------

void Animator::Start() { EnsureBuilt(); }

// registered_ is set only when a system was found, and OnDisable uses it to remove the animator
// once even though OnDestroy calls it again.
void Animator::OnEnable() {
  if (AnimatorSystem* s = AnimatorSystem::Of(*this)) {
    s->Add(*this);
    registered_ = true;
  }
}

void Animator::OnDisable() {
  if (registered_)
    if (AnimatorSystem* s = AnimatorSystem::Of(*this)) s->Remove(*this);
  registered_ = false;
}

void Animator::OnDestroy() { OnDisable(); }

ENG_REGISTER_COMPONENT(Animator, "Animator") {
  c.Field("parameters", &Animator::parameters);
  c.Field("states", &Animator::states);
  c.Field("transitions", &Animator::transitions);
  c.Field("defaultState", &Animator::defaultState);
  c.Field("speed", &Animator::speed);
  // These read-only entries go through the public getters, so reading one can itself build the
  // animator. They show layer 0 only.
  c.ReadOnly("state", [](const Animator& a) { return Json(a.GetCurrentAnimatorStateInfo(0).name); });
  c.ReadOnly("normalizedTime", [](const Animator& a) { return Json(a.GetCurrentAnimatorStateInfo(0).normalizedTime); });
  c.ReadOnly("params", [](const Animator& a) { return a.ParameterValues(); });
}

}  // namespace eng
