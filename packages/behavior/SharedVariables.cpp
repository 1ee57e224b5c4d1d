/*
 * Stores the named values that nodes share and reads them back by type. The typed getters go
 * through Find and treat a missing name and a value of another type alike, without converting
 * between types.
 */
#include "packages/behavior/SharedVariables.h"

namespace behavior {
using namespace eng;

const char* SharedValueTypeName(const SharedValue& v) {
  // The cases follow the order of the alternatives in SharedValue, so a change to that order must
  // be made here too.
  switch (v.index()) {
    case 0:
      return "empty";
    case 1:
      return "object";
    case 2:
      return "vector";
    case 3:
      return "float";
    case 4:
      return "bool";
    default:
      return "string";
  }
}

void SharedVariables::Set(std::string_view name, SharedValue value) {
  auto it = values_.find(name);
  if (it == values_.end()) values_.emplace(std::string(name), std::move(value));
  else it->second = std::move(value);
}

// The pointer leads to the stored value itself, so a later Set of the same name changes what it
// shows.
const SharedValue* SharedVariables::Find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

GameObject* SharedVariables::GetObject(std::string_view name) const {
  const SharedValue* v = Find(name);
  if (!v) return nullptr;
  if (auto* r = std::get_if<Ref<GameObject>>(v)) return r->Get();
  return nullptr;
}

float SharedVariables::GetFloat(std::string_view name, float fallback) const {
  const SharedValue* v = Find(name);
  if (auto* f = v ? std::get_if<float>(v) : nullptr) return *f;
  return fallback;
}

bool SharedVariables::GetBool(std::string_view name, bool fallback) const {
  const SharedValue* v = Find(name);
  if (auto* b = v ? std::get_if<bool>(v) : nullptr) return *b;
  return fallback;
}

// Leaves out untouched on failure, which lets CanSeeTarget preset the target's position and keep
// it when its aim variable has no point.
bool SharedVariables::GetPosition(std::string_view name, Vec3& out) const {
  const SharedValue* v = Find(name);
  if (!v) return false;
  if (auto* p = std::get_if<Vec3>(v)) {
    out = *p;
    return true;
  }
  if (GameObject* o = GetObject(name)) {
    out = o->transform().position();
    return true;
  }
  return false;
}

}  // namespace behavior
