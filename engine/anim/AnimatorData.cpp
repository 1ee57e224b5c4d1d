#include "engine/anim/AnimatorData.h"

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Registry.h"

namespace eng {
namespace {

struct OpName {
  ConditionOp op;
  const char* text;
};
constexpr OpName kOps[] = {{ConditionOp::Equal, "=="},        {ConditionOp::NotEqual, "!="},
                           {ConditionOp::Greater, ">"},       {ConditionOp::Less, "<"},
                           {ConditionOp::GreaterEqual, ">="}, {ConditionOp::LessEqual, "<="}};

struct TypeName {
  AnimatorParameterType type;
  const char* text;
};
constexpr TypeName kTypes[] = {{AnimatorParameterType::Bool, "bool"},
                               {AnimatorParameterType::Float, "float"},
                               {AnimatorParameterType::Int, "int"},
                               {AnimatorParameterType::Trigger, "trigger"}};

}  // namespace

bool AnimatorConditionDef::Holds(float current) const {
  switch (op) {
    case ConditionOp::Equal: return current == value.number;
    case ConditionOp::NotEqual: return current != value.number;
    case ConditionOp::Greater: return current > value.number;
    case ConditionOp::Less: return current < value.number;
    case ConditionOp::GreaterEqual: return current >= value.number;
    case ConditionOp::LessEqual: return current <= value.number;
  }
  return false;
}

void FieldCodec<AnimatorValue>::Load(AnimatorValue& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_boolean()) v = AnimatorValue::Bool(j.get<bool>());
  else if (j.is_number()) v.number = static_cast<float>(FiniteNumber(j, ctx));
  else ctx.Fail("expected true, false or a number, got " + eng::ShortDump(j));
}

void FieldCodec<AnimatorParameterType>::Load(AnimatorParameterType& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string())
    for (const TypeName& t : kTypes)
      if (j.get<std::string>() == t.text) {
        v = t.type;
        return;
      }
  ctx.Fail("expected a parameter type \"bool\", \"float\", \"int\" or \"trigger\", got " + eng::ShortDump(j));
}

nlohmann::json FieldCodec<AnimatorParameterType>::Save(AnimatorParameterType v) {
  for (const TypeName& t : kTypes)
    if (t.type == v) return t.text;
  return nullptr;
}

void FieldCodec<ConditionOp>::Load(ConditionOp& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string())
    for (const OpName& o : kOps)
      if (j.get<std::string>() == o.text) {
        v = o.op;
        return;
      }
  ctx.Fail("expected a comparison \"==\", \"!=\", \">\", \"<\", \">=\" or \"<=\", got " + eng::ShortDump(j));
}

nlohmann::json FieldCodec<ConditionOp>::Save(ConditionOp v) {
  for (const OpName& o : kOps)
    if (o.op == v) return o.text;
  return nullptr;
}

void FieldCodec<PoseKind>::Load(PoseKind& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string() && PoseKindFromName(j.get<std::string>(), v)) return;
  ctx.Fail("expected a pose \"none\", \"idle\", \"walk\", \"run\", \"aim\", \"swing\", \"drive\", \"fall\", \"lie\" "
           "or \"dead\", got " + eng::ShortDump(j));
}

void FieldCodec<StateBehaviourName>::Load(StateBehaviourName& v, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected the name of a state behaviour class, got " + eng::ShortDump(j));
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
