#pragma once
// The named shared variables of a behaviour tree: values that code sets by name ("Pell", the
// target object; "Pell Center", the point to aim at) and that the tree's tasks read and write.
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace behavior {

// Empty, an object, a point, a number, a flag or a text.
using SharedValue = std::variant<std::monostate, eng::Ref<eng::GameObject>, eng::Vec3, float, bool, std::string>;

const char* SharedValueTypeName(const SharedValue& v);

class SharedVariables {
 public:
  void Set(std::string_view name, SharedValue value);
  bool Has(std::string_view name) const { return values_.find(name) != values_.end(); }
  const SharedValue* Find(std::string_view name) const;

  // Typed reads; the fallback when the variable is missing or holds another kind of value.
  eng::GameObject* GetObject(std::string_view name) const;  // nullptr when empty or destroyed
  float GetFloat(std::string_view name, float fallback = 0) const;
  bool GetBool(std::string_view name, bool fallback = false) const;
  // A point: a vector variable, or the world position of an object variable.
  bool GetPosition(std::string_view name, eng::Vec3& out) const;

  const std::map<std::string, SharedValue, std::less<>>& all() const { return values_; }

 private:
  std::map<std::string, SharedValue, std::less<>> values_;
};

}  // namespace behavior
