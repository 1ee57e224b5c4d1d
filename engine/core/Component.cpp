/*
 * Links a component to its owner's scene for switching it on or off and running sequences, and
 * finds its class name. The scene does the work; without an owner or a scene the sequence calls do
 * nothing and the count is 0.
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

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || IsDestroyed()) return;
  enabled_ = enabled;
  Scene* s = owner_ ? owner_->scene() : nullptr;
  if (s) s->UpdateCallbackLists(*this);
  // The callback lists are brought up to date even for an inactive object; the activation calls
  // below need a live, active object and a component already awoken.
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
  // The demangled name is malloc memory, already copied into n; free accepts the null left by a
  // failed demangling.
  std::free(d);
  return n;
}

std::string Component::ClassName() const { return ComponentClassNameOf(typeid(*this)); }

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
