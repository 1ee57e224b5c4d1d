#pragma once
// The animator's controller as scene data: parameters, states and transitions, plain records
// in the Animator component's fields.
//
//   "parameters":  [{"name": "isSwing", "type": "bool"}, {"name": "Speed", "type": "float", "value": 0}]
//   "states":      [{"name": "Idle", "pose": "idle"},
//                   {"name": "Walk", "pose": "walk", "length": 1.0, "speedParam": "Speed"},
//                   {"name": "revived", "pose": "idle", "behaviours": ["RevivedAnimationState"]}]
//   "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"param": "Speed", "op": ">", "value": 0.1}]},
//                   {"from": "any", "to": "Swing", "duration": 0.15,
//                    "conditions": [{"param": "isSwing", "op": "==", "value": true}]}]
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Pose.h"
#include "engine/core/EnumNames.h"
#include "engine/core/FieldCodec.h"

namespace eng {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };
enum class ConditionOp { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };

// A parameter or condition value: true/false or a number (bools compare as 1 and 0).
struct AnimatorValue {
  float number = 0;
  static AnimatorValue Bool(bool b) { return {b ? 1.0f : 0.0f}; }
};

struct AnimatorParameterDef {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  AnimatorValue value;  // the value at start
};

struct AnimatorConditionDef {
  std::string param;
  ConditionOp op = ConditionOp::Equal;
  AnimatorValue value = AnimatorValue::Bool(true);  // a trigger's condition is "is set"; op and value are not used

  bool Holds(float current) const;
};

// A name of a registered StateMachineBehaviour class (checked when the data loads).
struct StateBehaviourName {
  std::string name;
};

struct AnimatorStateDef {
  std::string name;
  PoseKind pose = PoseKind::Idle;
  float length = 1.0f;     // seconds of one cycle at speed 1
  bool loop = true;        // a non-looping state holds its last pose once its time is up
  float speed = 1.0f;      // playback rate
  std::string speedParam;  // a float parameter multiplying the rate (walk cycles follow "Speed")
  int layer = 0;           // states of upper layers play over layer 0 in the parts their poses drive
  std::vector<StateBehaviourName> behaviours;
};

struct AnimatorTransitionDef {
  std::string from;  // a state's name, or "any" for every state of the target's layer but the target
  std::string to;
  std::vector<AnimatorConditionDef> conditions;  // all must hold; none means "as soon as allowed"
  float duration = 0.2f;                         // seconds of blending from the old pose to the new one
  float exitTime = -1;  // when >= 0, taken only once the old state's normalised time reaches it
};

template <>
struct FieldCodec<AnimatorValue> : PlainCopy<AnimatorValue> {
  static void Load(AnimatorValue& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const AnimatorValue& v) { return v.number; }
};
template <>
struct FieldCodec<StateBehaviourName> : PlainCopy<StateBehaviourName> {
  static void Load(StateBehaviourName& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const StateBehaviourName& v) { return v.name; }
};

}  // namespace eng

ENG_ENUM_NAMES(eng::AnimatorParameterType, "a parameter type", {eng::AnimatorParameterType::Bool, "bool"},
               {eng::AnimatorParameterType::Float, "float"}, {eng::AnimatorParameterType::Int, "int"},
               {eng::AnimatorParameterType::Trigger, "trigger"});
ENG_ENUM_NAMES(eng::ConditionOp, "a comparison", {eng::ConditionOp::Equal, "=="}, {eng::ConditionOp::NotEqual, "!="},
               {eng::ConditionOp::Greater, ">"}, {eng::ConditionOp::Less, "<"}, {eng::ConditionOp::GreaterEqual, ">="},
               {eng::ConditionOp::LessEqual, "<="});
ENG_ENUM_NAMES(eng::PoseKind, "a pose", {eng::PoseKind::None, "none"}, {eng::PoseKind::Idle, "idle"},
               {eng::PoseKind::Walk, "walk"}, {eng::PoseKind::Run, "run"}, {eng::PoseKind::Aim, "aim"},
               {eng::PoseKind::Swing, "swing"}, {eng::PoseKind::Drive, "drive"}, {eng::PoseKind::Fall, "fall"},
               {eng::PoseKind::Lie, "lie"}, {eng::PoseKind::Dead, "dead"});
