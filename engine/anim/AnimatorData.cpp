/*
 * Binds the animator's records to scene data and tests transition conditions. The registrations at
 * the end pair data keys with members; a parameter or condition value and a behaviour name are
 * read by the two Load functions, which report input of the wrong kind through the load context.
 * Values end up as one float whatever the parameter's type, and Holds compares on that float.
 */
#include "engine/anim/AnimatorData.h"

#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/Registry.h"

namespace eng {

// Equality is exact, with no tolerance, so it suits bools and small integers; a float parameter
// that changes smoothly is better tested with an ordering. A bool set to true is 1, so "== true"
// compares 1 with 1.
bool AnimatorConditionDef::Holds(float current) const {
  switch (op) {
    case ConditionOp::Equal:
      return current == value.number;
    case ConditionOp::NotEqual:
      return current != value.number;
    case ConditionOp::Greater:
      return current > value.number;
    case ConditionOp::Less:
      return current < value.number;
    case ConditionOp::GreaterEqual:
      return current >= value.number;
    case ConditionOp::LessEqual:
      return current <= value.number;
  }
  // Reached only if op holds a value outside the enumerators; the condition then counts as not
  // met.
  return false;
}

void FieldCodec<AnimatorValue>::Load(AnimatorValue& v, const nlohmann::json& j, LoadContext& ctx) {
  // Save writes the bare number, so true goes out as 1 and comes back through the number branch
  // with the same value.
  if (j.is_boolean()) v = AnimatorValue::Bool(j.get<bool>());
  else if (j.is_number()) v.number = static_cast<float>(FiniteNumber(j, ctx));
  else ctx.Fail("expected true, false or a number, got " + eng::ShortDump(j));
}

void FieldCodec<StateBehaviourName>::Load(StateBehaviourName& v, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected the name of a state behaviour class, got " + eng::ShortDump(j));
  // Checked against the registry at load, so a misspelt class name is reported with the data
  // instead of when the state is first used.
  if (!StateBehaviourRegistry::Has(j.get<std::string>()))
    ctx.Fail("no state behaviour class named '" + j.get<std::string>() + "'");
  v.name = j.get<std::string>();
}

ENG_REGISTER_RECORD(AnimatorParameterDef, "AnimatorParameter") {
  c.Field("name", &AnimatorParameterDef::name);
  c.Field("type", &AnimatorParameterDef::type);
  c.Field("value", &AnimatorParameterDef::value);
}

ENG_REGISTER_RECORD(AnimatorConditionDef, "AnimatorCondition") {
  c.Field("param", &AnimatorConditionDef::param);
  c.Field("op", &AnimatorConditionDef::op);
  c.Field("value", &AnimatorConditionDef::value);
}

ENG_REGISTER_RECORD(AnimatorStateDef, "AnimatorState") {
  c.Field("name", &AnimatorStateDef::name);
  c.Field("pose", &AnimatorStateDef::pose);
  c.Field("length", &AnimatorStateDef::length);
  c.Field("loop", &AnimatorStateDef::loop);
  c.Field("speed", &AnimatorStateDef::speed);
  c.Field("speedParam", &AnimatorStateDef::speedParam);
  c.Field("layer", &AnimatorStateDef::layer);
  c.Field("behaviours", &AnimatorStateDef::behaviours);
}

ENG_REGISTER_RECORD(AnimatorTransitionDef, "AnimatorTransition") {
  c.Field("from", &AnimatorTransitionDef::from);
  c.Field("to", &AnimatorTransitionDef::to);
  c.Field("conditions", &AnimatorTransitionDef::conditions);
  c.Field("duration", &AnimatorTransitionDef::duration);
  c.Field("exitTime", &AnimatorTransitionDef::exitTime);
}

}  // namespace eng
