/*
 * Keeps an object's activation, components and tag in step with the scene that holds it. Each
 * object caches whether it is active in the hierarchy, and a change is pushed from parent to
 * children, with the scene's callback lists updated before activation callbacks run. Setters
 * return early when nothing changes, so the scene is not notified needlessly.
 */
#include "engine/core/GameObject.h"

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() {
  MarkDestroyed();
  // The components are destroyed after this body, so their destructors find a null owner instead
  // of a half-destroyed object.
  for (auto& c : components_) c->owner_ = nullptr;
}

void GameObject::SetStatic(bool on) {
  if (on == isStatic_) return;
  isStatic_ = on;
  if (watchedComponents_ && scene_) scene_->OnWatchedObjectChanged(*this);
}

void GameObject::SetLayer(int layer) {
  layer = std::clamp(layer, 0, 31);
  if (layer == layer_) return;
  layer_ = layer;
  if (watchedComponents_ && scene_) scene_->OnWatchedObjectChanged(*this);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  bool was = activeInHierarchy_;
  activeSelf_ = active;
  RefreshActive(was);
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) { RefreshActive(wasActiveInHierarchy); }

void GameObject::RefreshActive(bool was) {
  Transform* p = transform_.parent();
  // The parent's cached state is enough because refreshing runs top-down; a child with activeSelf_
  // true under an inactive parent ends up inactive.
  bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  activeInHierarchy_ = now;
  if (now != was && scene_) scene_->UpdateCallbackLists(*this);
  if (now != was) ApplyActivationChange(now);
  std::vector<Transform*> kids = transform_.children();  // callbacks may re-parent
  for (Transform* c : kids) {
    GameObject& child = c->gameObject();
    // A child that a callback moved elsewhere is skipped, since this object no longer decides its
    // state.
    if (child.transform_.parent() == &transform_) child.RefreshActive(child.activeInHierarchy_);
  }
}

void GameObject::ApplyActivationChange(bool nowActive) {
  if (!live_ || !scene_) return;
  // Indexing with a fresh size each pass is needed because a callback may attach a component and
  // reallocate the vector, which would invalidate iterators.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.IsDestroyed()) continue;
    if (nowActive) {
      if (!activeInHierarchy_) break;  // a callback switched the object off again
      scene_->ActivateComponent(c);
    } else {
      scene_->DeactivateComponent(c);
      scene_->StopSequences(c);
    }
  }
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set before the scene hears of the component, so code reached from there can use
  // it.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (scene_) {
    scene_->OnComponentAttached(*raw);
    if (live_ && activeInHierarchy_) scene_->ActivateComponent(*raw);
  }
  return raw;
}

Component* GameObject::GetComponent(std::string_view className) const {
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    // typeid on the dereferenced pointer yields the actual class, which lets a subclass match its
    // base's name; unregistered classes are passed over.
    const ClassInfo* info = ClassRegistry::Instance().Find(std::type_index(typeid(*c)));
    if (info && info->IsOrDerivesFrom(className)) return c.get();
  }
  return nullptr;
}

void GameObjectTag::Set(std::string_view tag) {
  if (value_ == tag) return;
  // The old tag is kept because the scene receives it along with the object, whose value has
  // already changed.
  std::string old = std::move(value_);
  value_ = std::string(tag);
  Scene* s = owner_.scene_;
  if (s && !owner_.IsDestroyed()) s->OnObjectRetagged(owner_, old);
}

void to_json(nlohmann::json& j, const GameObjectTag& t) { j = t.str(); }

std::string GameObject::Path() const {
  std::string p = name;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}

}  // namespace eng
