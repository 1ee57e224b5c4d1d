/*
 * Stores class descriptions by name and by C++ type, and answers lookups that climb from a class
 * to its registered bases. The name map owns each accepted entry and the type map points into it,
 * so the reference returned by Add stays valid while the caller fills in fields and handlers.
 * Bases are kept as type ids and resolved on use, so a derived class may register before its base.
 * Registration must be complete before field lists are asked for, because they are cached.
 */
#include "engine/core/Registry.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace eng {

// Built on first use, because registrations run from static initialisers whose order across source
// files is not fixed.
ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry r;
  return r;
}

ClassInfo& ClassRegistry::Add(ClassInfo info) {
  auto it = byName_.find(info.name);
  if (it != byName_.end()) {
    // The second class's fields must not land on the first class: they are collected apart
    // and never used.
    Log::Error("class '" + info.name + "' is registered twice; the second registration is ignored");
    discarded_.push_back(std::make_unique<ClassInfo>(std::move(info)));
    return *discarded_.back();
  }
  auto stored = std::make_unique<ClassInfo>(std::move(info));
  ClassInfo* raw = stored.get();
  byType_[raw->type] = raw;
  byName_.emplace(raw->name, std::move(stored));
  return *raw;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* ClassRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ClassRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [n, _] : byName_) out.push_back(n);
  return out;
}

const ClassInfo* ClassInfo::Base() const { return base ? ClassRegistry::Instance().Find(*base) : nullptr; }

// The nearest class wins: a field declared here hides one of the same name in a base.
const FieldInfo* ClassInfo::FindField(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->Base())
    for (const FieldInfo& f : c->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const HandlerInfo* ClassInfo::FindHandler(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->Base()) {
    auto it = c->handlers.find(n);
    if (it != c->handlers.end()) return &it->second;
  }
  return nullptr;
}

// The cache holds pointers into the `fields` vectors of this class and its bases. A field added to
// one of them after the first call would be missing here and could leave the pointers dangling.
const std::vector<const FieldInfo*>& ClassInfo::AllFields() const {
  if (!allFieldsCached) {
    for (const ClassInfo* c = this; c; c = c->Base())
      for (const FieldInfo& f : c->fields) allFieldsCache.push_back(&f);
    allFieldsCached = true;
  }
  return allFieldsCache;
}

bool ClassInfo::IsOrDerivesFrom(std::string_view className) const {
  for (const ClassInfo* c = this; c; c = c->Base())
    if (c->name == className) return true;
  return false;
}

// Looks up the dynamic type of `c`, so the path starts with the most derived class even when a
// base declares the field.
std::string FieldHolding(const Component& c, const void* target) {
  const ClassInfo* info = ClassRegistry::Instance().Find(std::type_index(typeid(c)));
  if (!info) return {};
  for (const FieldInfo* f : info->AllFields()) {
    std::string below;
    if (f->locate && f->locate(&c, target, below)) return info->name + "." + f->name + below;
  }
  return {};
}

bool RecordLocate(const void* self, std::type_index type, const void* target, std::string& path) {
  const ClassInfo* info = ClassRegistry::Instance().Find(type);
  if (!info) return false;
  for (const FieldInfo* f : info->AllFields()) {
    // Fresh for each field, so text left by a failed attempt cannot reach the path; `path` itself
    // is written only on success.
    std::string below;
    if (f->locate && f->locate(self, target, below)) {
      path = "." + f->name + below;
      return true;
    }
  }
  return false;
}

}  // namespace eng
