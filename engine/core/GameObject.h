#pragma once
// A named object in a scene: tag, layer, activation, static mark, a Transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/CallbackLists.h"
#include "engine/core/Component.h"
#include "engine/core/GameObjectTag.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  GameObjectTag tag{*this};  // assigning it keeps the scene's tag index current

  // Static mark: never moves; may be drawn in merged batches and merged into the physics
  // world's still patches.
  bool isStatic() const { return isStatic_; }
  void SetStatic(bool on);
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31; other values are clamped

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  // Components ------------------------------------------------------------
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    [[maybe_unused]] static const bool hooksKnown = RememberClassHooks(typeid(T), HooksOf<T>());
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then children depth-first; inactive children only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Self first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
  }
  // By registered class name (a subclass matches its base's name too).
  Component* GetComponent(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Whether a live component of it has OnBecameVisible or OnBecameInvisible.
  bool listensForVisibility() const { return visibilityListeners_ > 0; }
  // Whether a live component of it has the callback of `hook`: kHookContacts (a trigger's
  // enter or exit, a collision) or kHookTriggerStay.
  bool listensForContacts(ClassHook hook) const {
    return (hook == kHookTriggerStay ? stayListeners_ : contactListeners_) > 0;
  }

  // Path of names from the scene root, e.g. "Canvas/MainMenu/PlayButton".
  std::string Path() const;

 private:
  friend class Transform;
  friend class Scene;
  friend class Component;
  friend class ObjectFactory;
  friend class GameObjectTag;
  friend class SceneIndex;

  Component* Attach(std::unique_ptr<Component> c);
  void OnParentChanged(bool wasActiveInHierarchy);
  void RefreshActive(bool wasActiveInHierarchy);
  void ApplyActivationChange(bool nowActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().template CollectInChildren<T>(out, includeInactive);
  }

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  size_t sceneSlot_ = 0;
  uint64_t order_ = 0;                // creation order in its scene
  uint32_t watchedComponents_ = 0;    // components a scene watcher follows (see SceneIndex.h)
  uint32_t visibilityListeners_ = 0;  // components with OnBecameVisible or OnBecameInvisible
  uint32_t contactListeners_ = 0;     // components with OnTriggerEnter, OnTriggerExit or OnCollisionEnter
  uint32_t stayListeners_ = 0;        // components with OnTriggerStay
  int layer_ = 0;
  bool isStatic_ = false;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;  // lifecycle callbacks run (set when its scene starts running it)
  bool destroying_ = false;
};

}  // namespace eng
