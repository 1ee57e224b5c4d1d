// Actions and conditions that need nothing but the objects and the shared variables.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "packages/behavior/Node.h"
#include "packages/behavior/NodeRegistry.h"

namespace behavior {
using namespace eng;
namespace {

// Waits "seconds" (plus up to "randomExtra" more, drawn each time) of game time, then succeeds.
class Wait : public Node {
 public:
  void Load(Params& p) override {
    seconds_ = p.Float("seconds", 1);
    extra_ = p.Float("randomExtra", 0);
    if (seconds_ < 0 || extra_ < 0) p.Fail("seconds", "waits must not be negative");
  }
  void OnStart(Context&) override { left_ = seconds_ + (extra_ > 0 ? Random::Range(0.0f, extra_) : 0.0f); }
  Status OnUpdate(Context& c) override {
    left_ -= c.deltaTime;
    return left_ <= 0 ? Status::Success : Status::Running;
  }

 private:
  float seconds_ = 1, extra_ = 0, left_ = 0;
};

// Writes "text" to the engine log and succeeds.
class LogText : public Node {
 public:
  void Load(Params& p) override { text_ = p.RequiredString("text"); }
  Status OnUpdate(Context&) override {
    Log::Info(text_);
    return Status::Success;
  }

 private:
  std::string text_;
};

// Sets "variable" to "value", or to the value of "fromVariable"; succeeds.
class SetVariable : public Node {
 public:
  void Load(Params& p) override {
    variable_ = p.Variable("variable");
    from_ = p.Variable("fromVariable", false);
    value_ = p.Value("value");
    if (!from_.empty() && p.Has("value")) p.Fail("value", "give either a value or fromVariable, not both");
  }
  Status OnUpdate(Context& c) override {
    if (!from_.empty()) {
      const SharedValue* v = c.variables.Find(from_);
      c.variables.Set(variable_, v ? *v : SharedValue{});
    } else {
      c.variables.Set(variable_, value_);
    }
    return Status::Success;
  }

 private:
  std::string variable_, from_;
  SharedValue value_;
};

// Compares "variable" with "value" using "op": "==", "!=", "<", "<=", ">", ">=" (numbers),
// or "isSet" (holds a live object, a point, true, a non-empty text, any number). Succeeds
// when the comparison holds, fails otherwise.
class CompareVariable : public Node {
 public:
  void Load(Params& p) override {
    variable_ = p.Variable("variable");
    op_ = p.String("op", "==");
    static const char* const ops[] = {"==", "!=", "<", "<=", ">", ">=", "isSet"};
    bool known = false;
    for (const char* o : ops) known = known || op_ == o;
    if (!known) p.Fail("op", "expected ==, !=, <, <=, >, >= or isSet, got \"" + op_ + "\"");
    value_ = p.Value("value");
    bool ordered = op_ != "==" && op_ != "!=" && op_ != "isSet";
    if (ordered && !std::holds_alternative<float>(value_)) p.Fail("value", "'" + op_ + "' compares with a number");
    if (op_ != "isSet" && !p.Has("value")) p.Fail("value", "missing");
  }
  Status OnUpdate(Context& c) override { return Holds(c.variables) ? Status::Success : Status::Failure; }

 private:
  bool Holds(const SharedVariables& vars) const {
    const SharedValue* v = vars.Find(variable_);
    if (op_ == "isSet") {
      if (!v) return false;
      if (auto* r = std::get_if<Ref<GameObject>>(v)) return static_cast<bool>(*r);
      if (auto* b = std::get_if<bool>(v)) return *b;
      if (auto* s = std::get_if<std::string>(v)) return !s->empty();
      return !std::holds_alternative<std::monostate>(*v);
    }
    if (auto* f = v ? std::get_if<float>(v) : nullptr) {
      float x = *f, y = std::get_if<float>(&value_) ? std::get<float>(value_) : NAN;
      if (op_ == "==") return x == y;
      if (op_ == "!=") return x != y;
      if (op_ == "<") return x < y;
      if (op_ == "<=") return x <= y;
      if (op_ == ">") return x > y;
      return x >= y;
    }
    bool same = v ? Equal(*v, value_) : std::holds_alternative<std::monostate>(value_);
    if (op_ == "==") return same;
    if (op_ == "!=") return !same;
    return false;  // ordering of non-numbers never holds
  }
  static bool Equal(const SharedValue& a, const SharedValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* r = std::get_if<Ref<GameObject>>(&a)) return r->Get() == std::get<Ref<GameObject>>(b).Get();
    if (auto* p = std::get_if<Vec3>(&a)) return Distance(*p, std::get<Vec3>(b)) < 1e-4f;
    return a == b;
  }
  std::string variable_, op_;
  SharedValue value_;
};

// Succeeds when the point of "target" (an object or vector variable) is closer than
// "distance" to the tree's object (or to the point of "from"); fails when it is not, or when
// the target is empty. With "flat" only the ground distance (x and z) counts.
class DistanceLessThan : public Node {
 public:
  void Load(Params& p) override {
    target_ = p.Variable("target");
    from_ = p.Variable("from", false);
    distance_ = p.RequiredFloat("distance");
    flat_ = p.Bool("flat", false);
  }
  Status OnUpdate(Context& c) override {
    Vec3 target, from = c.self.transform().position();
    if (!c.variables.GetPosition(target_, target)) return Status::Failure;
    if (!from_.empty() && !c.variables.GetPosition(from_, from)) return Status::Failure;
    Vec3 d = target - from;
    if (flat_) d.y = 0;
    return d.Length() < distance_ ? Status::Success : Status::Failure;
  }

 private:
  std::string target_, from_;
  float distance_ = 0;
  bool flat_ = false;
};

// Turns the tree's object about the vertical axis towards the point of "target" at
// "turnSpeed" degrees per second; succeeds once it faces it within "tolerance" degrees, fails
// when the target is empty.
class FaceTarget : public Node {
 public:
  void Load(Params& p) override {
    target_ = p.Variable("target");
    turnSpeed_ = p.Float("turnSpeed", 360);
    tolerance_ = p.Float("tolerance", 5);
  }
  Status OnUpdate(Context& c) override {
    Vec3 target;
    if (!c.variables.GetPosition(target_, target)) return Status::Failure;
    Transform& t = c.self.transform();
    Vec3 d = target - t.position();
    d.y = 0;
    if (d.Length() < 1e-4f) return Status::Success;
    float want = YawDegrees(d);
    float have = YawDegrees(t.forward());
    float diff = std::remainder(want - have, 360.0f);
    float step = turnSpeed_ * c.deltaTime;
    if (std::fabs(diff) <= step) {
      t.SetRotation(Quat::Euler(0, want, 0));
      diff = 0;
    } else {
      t.SetRotation(Quat::Euler(0, have + (diff > 0 ? step : -step), 0));
      diff -= diff > 0 ? step : -step;
    }
    return std::fabs(diff) <= tolerance_ ? Status::Success : Status::Running;
  }

 private:
  std::string target_;
  float turnSpeed_ = 360, tolerance_ = 5;
};

// Succeeds with probability "chance" (0..1), drawn from the game's seeded random stream.
class RandomChance : public Node {
 public:
  void Load(Params& p) override {
    chance_ = p.RequiredFloat("chance");
    if (chance_ < 0 || chance_ > 1) p.Fail("chance", "must be between 0 and 1");
  }
  Status OnUpdate(Context&) override { return Random::value() < chance_ ? Status::Success : Status::Failure; }

 private:
  float chance_ = 0.5f;
};

}  // namespace

BT_REGISTER_NODE(Wait, "Wait");
BT_REGISTER_NODE(LogText, "Log");
BT_REGISTER_NODE(SetVariable, "SetVariable");
BT_REGISTER_NODE(CompareVariable, "CompareVariable");
BT_REGISTER_NODE(DistanceLessThan, "DistanceLessThan");
BT_REGISTER_NODE(FaceTarget, "FaceTarget");
BT_REGISTER_NODE(RandomChance, "RandomChance");

}  // namespace behavior
