#pragma once
// Which frame callbacks a component class really has, and the ordered lists of running
// components that the frame loop walks for each of them. A component sits in a list while it
// is started, enabled and on an active object; the lists keep the scene's creation order, so
// the frame visits components exactly as a walk over every component would, without touching
// the ones that have nothing to do.
#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

// Callback kinds a class overrides, as bits.
enum ClassHook : uint8_t {
  kHookUpdate = 1,
  kHookFixedUpdate = 2,
  kHookOnGUI = 4,
  kHookVisibility = 8,  // OnBecameVisible or OnBecameInvisible
  kHookContacts = 16,   // OnTriggerEnter, OnTriggerExit or OnCollisionEnter
  kHookTriggerStay = 32,  // OnTriggerStay, which is told at every step while a trigger touches
  kHookAll = 63
};

// Found at compile time: `&T::Update` names Component's own empty Update unless T or a class
// between T and Component declares one.
template <class T>
constexpr uint8_t HooksOf() {
  using Plain = void (Component::*)();
  uint8_t hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) hooks |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) hooks |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnGUI), Plain>) hooks |= kHookOnGUI;
  if constexpr (!std::is_same_v<decltype(&T::OnBecameVisible), Plain> ||
                !std::is_same_v<decltype(&T::OnBecameInvisible), Plain>)
    hooks |= kHookVisibility;
  using OnCollider = void (Component::*)(Collider&);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), OnCollider> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), OnCollider> ||
                !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
    hooks |= kHookContacts;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), OnCollider>) hooks |= kHookTriggerStay;
  return hooks;
}

// Remembers the hooks of a class (at registration, or the first time code adds one).
bool RememberClassHooks(std::type_index type, uint8_t hooks);
// The hooks of `c`'s class; every hook for a class never remembered, so it is never skipped.
uint8_t ClassHooksOf(const Component& c);

// Components in creation order, safe to change while it is being walked: a component added
// behind the walk's position is visited in the same walk, one added before it is not, one
// removed is skipped. Removal leaves a hole that Compact() closes between walks.
class CallbackList {
 public:
  void Insert(Component& c);
  void Remove(const Component& c);
  void Compact();
  size_t size() const { return entries_.size() - holes_; }

  // Visits, in order, the members created before `order` (the scene's next order number when
  // the walk began, so that components created by the walk wait for the next one).
  template <class F>
  void ForEach(uint64_t before, F&& visit) {
    uint64_t shifts = shifts_;
    for (size_t i = 0; i < entries_.size();) {
      Entry e = entries_[i];
      if (e.order >= before) break;
      if (e.component) visit(*e.component);
      if (shifts != shifts_) {  // members were inserted: find our place again
        shifts = shifts_;
        i = Find(e.order) + 1;
      } else {
        ++i;
      }
    }
  }

 private:
  struct Entry {
    uint64_t order;
    Component* component;  // nullptr: removed
  };
  size_t Find(uint64_t order) const;  // first entry with an order >= `order`

  std::vector<Entry> entries_;
  size_t holes_ = 0;
  uint64_t shifts_ = 0;  // bumped whenever entries move
};

}  // namespace eng
