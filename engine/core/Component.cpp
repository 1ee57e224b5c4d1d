/*
 * Switches a component on and off, works out which file its field values came from for messages,
 * and hands sequences to the scene that runs them. The scene is reached through the owning object;
 * without an owner or a scene, sequence calls do nothing and the count is 0. The message builders
 * go through DataFile, which asks the component's DataOrigin.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {

Component::~Component() { MarkDestroyed(); }

Transform& Component::transform() const { return owner_->transform(); }

// The flag changes before the scene is told, so the scene's calls see the new value. The callback
// lists are updated even on an inactive object, but activation and deactivation need a live,
// active object and a component already awoken.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || IsDestroyed()) return;
  enabled_ = enabled;
  Scene* s = owner_ ? owner_->scene() : nullptr;
  if (s) s->UpdateCallbackLists(*this);
  if (!s || !owner_->live_ || !owner_->activeInHierarchy() || !awoken_) return;
  if (enabled) s->ActivateComponent(*this);
  else s->DeactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->live_ && owner_->activeInHierarchy() && !IsDestroyed();
}

std::string ComponentClassNameOf(const std::type_info& t) {
  if (const ClassInfo* info = ClassRegistry::Instance().Find(std::type_index(t))) return info->name;
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string n = status == 0 && d ? d : t.name();
  // __cxa_demangle allocates its result with malloc, so it is freed here; freeing null after a
  // failure does nothing.
  std::free(d);
  return n;
}

std::string Component::ClassName() const { return ComponentClassNameOf(typeid(*this)); }

const std::string& DataOrigin::FileOf(std::string_view field) const {
  field = field.substr(0, field.find_first_of(".["));
  for (const auto& [name, from] : fieldFiles)
    if (name == field) return from;
  return file;
}

const std::string& Component::DataFile(std::string_view field) const {
  static const std::string kNone;
  return origin_ ? origin_->FileOf(field) : kNone;
}

std::string Component::ErrorOrigin(const std::exception& e) const {
  std::string field;
  auto* missing = dynamic_cast<const MissingReferenceError*>(&e);
  if (missing && missing->reference()) field = FieldHolding(*this, missing->reference());
  // FieldHolding names the class too, so 'Follower.target' is cut to 'target' for the lookup;
  // without a dot, npos + 1 wraps to 0 and the whole name is kept.
  std::string from = DataFile(field.empty() ? std::string_view() : std::string_view(field).substr(field.find('.') + 1));
  if (!field.empty()) from += (from.empty() ? "" : ", ") + std::string("field '") + field + "'";
  return from.empty() ? from : " (" + from + ")";
}

std::string Component::DataFilePrefix(std::string_view field) const {
  const std::string& file = DataFile(field);
  return file.empty() ? std::string() : file + ": ";
}

std::string Component::DataWhere(std::string_view field) const {
  const std::string& file = DataFile(field);
  std::string w = file.empty() ? std::string() : file + ": ";
  w += "object '" + (owner_ ? owner_->name : std::string("?")) + "', ";
  if (field.empty()) return w + ClassName();
  return w + "field '" + ClassName() + "." + std::string(field) + "'";
}

void Component::StartSequence(Sequence sequence) {
  Scene* s = owner_ ? owner_->scene() : nullptr;
  if (!s) return;
  s->StartSequence(*this, std::move(sequence));
}

void Component::StopAllSequences() {
  if (Scene* s = owner_ ? owner_->scene() : nullptr) s->StopSequences(*this);
}

size_t Component::RunningSequenceCount() const {
  Scene* s = owner_ ? owner_->scene() : nullptr;
  return s ? s->SequenceCount(*this) : 0;
}

}  // namespace eng
