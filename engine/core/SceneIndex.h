#pragma once
// Look-ups that do not walk the scene: objects by tag and components by class, each list in
// creation order (the order a walk over the whole scene would find them in). The scene keeps
// it current as objects and components come and go and as tags change; destroyed entries are
// skipped by every query and dropped at the end of the frame.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class GameObject;

// Told when a watched component is enabled, disabled, activated, deactivated, destroyed,
// moved (its object or a parent moved) or its object's layer or static mark changed. Called at once, while the
// component still exists.
class ComponentWatcher {
 public:
  virtual ~ComponentWatcher() = default;
  virtual void OnWatchedComponentChanged(Component& c) = 0;
};

class SceneIndex {
 public:
  // Objects by tag -----------------------------------------------------------------
  void AddObject(GameObject& o);
  void Retag(GameObject& o, std::string_view oldTag);  // `o.tag` already holds the new tag
  void ForgetObject(const GameObject& o);              // destroyed; dropped at Compact()
  GameObject* FirstActiveWithTag(std::string_view tag) const;
  std::vector<GameObject*> ActiveWithTag(std::string_view tag) const;

  // Components by class --------------------------------------------------------------
  void AddComponent(Component& c);
  void ForgetComponent(const Component& c);

  // Every live component that is a T (includeInactive: also disabled ones and ones on
  // inactive objects), in creation order.
  template <class T>
  std::vector<T*> OfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachOfType<T>(0, [&](Component& c) {
      if (includeInactive || c.isActiveAndEnabled()) out.push_back(Cast<T>(c));
      return true;
    });
    return out;
  }
  template <class T>
  T* FirstOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachOfType<T>(0, [&](Component& c) {
      if (!includeInactive && !c.isActiveAndEnabled()) return true;
      found = Cast<T>(c);
      return false;
    });
    return found;
  }
  // Visits the live components that are a T and were created at or after `order`, in
  // creation order, until `visit` returns false.
  template <class T, class F>
  void ForEachOfType(uint64_t order, F&& visit) const {
    const std::vector<uint32_t>& buckets =
        Matching(std::type_index(typeid(T)), [](const Component& c) { return IsA<T>(c); });
    Walk(buckets, order, [&](Component& c) { return visit(c); });
  }

  void Compact();  // drops destroyed entries; before their memory is freed

 private:
  struct Bucket {
    std::vector<Component*> members;  // one class exactly, creation order
    bool dirty = false;
  };
  struct Query {
    std::vector<uint32_t> buckets;  // buckets whose class is a T
    std::vector<uint32_t> unknown;  // buckets that were empty when last asked
    size_t bucketsSeen = 0;
  };
  struct TagBucket {
    std::vector<GameObject*> members;  // creation order
    bool dirty = false;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using ClassTest = bool (*)(const Component&);

  template <class T>
  static bool IsA(const Component& c) {
    if constexpr (std::is_base_of_v<T, Component>) return true;
    else return dynamic_cast<const T*>(&c) != nullptr;
  }
  template <class T>
  static T* Cast(Component& c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(&c);
    else return dynamic_cast<T*>(&c);
  }
  const std::vector<uint32_t>& Matching(std::type_index type, ClassTest test) const;
  // Merges the buckets by creation order; `visit` returns false to stop.
  template <class F>
  void Walk(const std::vector<uint32_t>& buckets, uint64_t order, F&& visit) const;
  TagBucket& TagBucketOf(std::string_view tag);
  static size_t PlaceOf(const std::vector<GameObject*>& members, uint64_t order);

  std::vector<Bucket> buckets_;
  std::unordered_map<std::type_index, uint32_t> bucketOfClass_;
  mutable std::unordered_map<std::type_index, Query> queries_;
  std::unordered_map<std::string, TagBucket, StringHash, std::equal_to<>> tags_;
  bool dirty_ = false;
};

template <class F>
void SceneIndex::Walk(const std::vector<uint32_t>& buckets, uint64_t order, F&& visit) const {
  auto skipTo = [&](const Bucket& b) {
    auto it = std::lower_bound(b.members.begin(), b.members.end(), order,
                               [](const Component* c, uint64_t o) { return c->order_ < o; });
    return static_cast<size_t>(it - b.members.begin());
  };
  if (buckets.size() == 1) {
    const Bucket& b = buckets_[buckets[0]];
    for (size_t i = order ? skipTo(b) : 0; i < b.members.size(); ++i)
      if (!b.members[i]->IsDestroyed() && !visit(*b.members[i])) return;
    return;
  }
  // A handful of classes at most: pick the oldest head each time.
  std::vector<size_t> at(buckets.size());
  for (size_t k = 0; k < buckets.size(); ++k) at[k] = order ? skipTo(buckets_[buckets[k]]) : 0;
  for (;;) {
    size_t best = buckets.size();
    uint64_t bestOrder = UINT64_MAX;
    for (size_t k = 0; k < buckets.size(); ++k) {
      const auto& m = buckets_[buckets[k]].members;
      if (at[k] < m.size() && m[at[k]]->order_ < bestOrder) {
        bestOrder = m[at[k]]->order_;
        best = k;
      }
    }
    if (best == buckets.size()) return;
    Component* c = buckets_[buckets[best]].members[at[best]++];
    if (!c->IsDestroyed() && !visit(*c)) return;
  }
}

}  // namespace eng
