/*
 * Runs nodes through their life cycle and reads their parameters from JSON. The running flag ties
 * the first half together: Tick sets it on the first call and clears it on a result, while Abort
 * and CollectRunning pass over nodes without it. The Params getters check types and note the keys
 * asked for, so CheckAllRead can find leftovers after loading.
 */
#include "packages/behavior/Node.h"

#include <algorithm>
#include <map>

#include "engine/core/JsonText.h"

namespace behavior {
using namespace eng;

const char* StatusName(Status s) {
  switch (s) {
    case Status::Success:
      return "success";
    case Status::Failure:
      return "failure";
    case Status::Running:
      return "running";
  }
  return "?";
}

// A node that finishes at once gets OnStart, OnUpdate and OnEnd in the same call; one that
// returned Running skips OnStart next time.
Status Node::Tick(Context& c) {
  if (!running_) {
    running_ = true;
    OnStart(c);
  }
  Status s = OnUpdate(c);
  if (s != Status::Running) {
    // Cleared before OnEnd, so the node already counts as stopped inside it and the next Tick
    // starts it afresh.
    running_ = false;
    OnEnd(c, s);
  }
  return s;
}

void Node::Abort(Context& c) {
  if (!running_) return;
  // Children stop while this node still counts as running; idle ones return at once, so no OnAbort
  // reaches them.
  for (auto& child : children) child->Abort(c);
  running_ = false;
  OnAbort(c);
}

void Node::CollectRunning(std::vector<std::string>& out) const {
  if (!running_) return;
  bool any = false;
  for (const auto& child : children)
    if (child->running()) {
      any = true;
      child->CollectRunning(out);
    }
  // With no running child this node is itself the one at work, so a running leaf lands here.
  if (!any) out.push_back(name.empty() ? type : name);
}

// Parameters ----------------------------------------------------------------------------

void Params::Fail(const std::string& key, const std::string& what) const {
  throw SceneDataError(where_ + (key.empty() ? "" : ", field '" + key + "'") + ": " + what);
}

float Params::Float(const char* key, float fallback) {
  read_.push_back(key);
  // A key given as null is present, so it fails the type check below instead of taking the
  // fallback.
  if (!j_.contains(key)) return fallback;
  if (!j_[key].is_number()) Fail(key, "expected a number, got " + eng::ShortDump(j_[key]));
  if (!eng::IsStorableFloat(j_[key])) Fail(key, "the number " + eng::ShortDump(j_[key]) + " is too large to store");
  return j_[key].get<float>();
}

float Params::RequiredFloat(const char* key) {
  if (!j_.contains(key)) Fail(key, "missing");
  return Float(key, 0);
}

int Params::Int(const char* key, int fallback) {
  read_.push_back(key);
  if (!j_.contains(key)) return fallback;
  if (!j_[key].is_number_integer()) Fail(key, "expected an integer, got " + eng::ShortDump(j_[key]));
  if (!eng::IsStorableInt(j_[key])) Fail(key, "the integer " + eng::ShortDump(j_[key]) + " does not fit an int");
  return j_[key].get<int>();
}

bool Params::Bool(const char* key, bool fallback) {
  read_.push_back(key);
  if (!j_.contains(key)) return fallback;
  if (!j_[key].is_boolean()) Fail(key, "expected true or false, got " + eng::ShortDump(j_[key]));
  return j_[key].get<bool>();
}

std::string Params::String(const char* key, const std::string& fallback) {
  read_.push_back(key);
  if (!j_.contains(key)) return fallback;
  if (!j_[key].is_string()) Fail(key, "expected a string, got " + eng::ShortDump(j_[key]));
  return j_[key].get<std::string>();
}

std::string Params::RequiredString(const char* key) {
  if (!j_.contains(key)) Fail(key, "missing");
  return String(key, "");
}

SharedValue Params::Value(const char* key) {
  read_.push_back(key);
  if (!j_.contains(key)) return std::monostate{};
  const nlohmann::json& v = j_[key];
  if (v.is_null()) return std::monostate{};
  if (v.is_boolean()) return v.get<bool>();
  // Integers land here too: 3 is stored as 3.0f.
  if (v.is_number()) return v.get<float>();
  if (v.is_string()) return v.get<std::string>();
  if (v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), [](const auto& e) { return e.is_number(); }))
    return Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  Fail(key, "expected true/false, a number, [x, y, z], a string or null, got " + eng::ShortDump(v));
}

std::string Params::Variable(const char* key, bool required) {
  std::string name = required ? RequiredString(key) : String(key, "");
  // An optional variable left out yields an empty name, which skips this check.
  if (!name.empty() && declared_.find(name) == declared_.end())
    Fail(key, "the tree declares no variable '" + name + "'");
  return name;
}

// Has does not count as reading, so a key that is only tested with it is still reported as
// unknown.
void Params::CheckAllRead(const std::vector<std::string>& structural) const {
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    const std::string& k = it.key();
    bool known = std::find(read_.begin(), read_.end(), k) != read_.end() ||
                 std::find(structural.begin(), structural.end(), k) != structural.end();
    if (!known) Fail(k, "unknown field");
  }
}

}  // namespace behavior
