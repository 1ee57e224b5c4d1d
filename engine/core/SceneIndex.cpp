/*
 * Keeps objects grouped by tag and components grouped by exact class, so that look-ups need not
 * walk the scene. Each group stays sorted by order_, which the binary searches and the merge of
 * several classes rely on. Destroyed entries are only flagged and then skipped by queries, until
 * Compact removes them.
 */
#include "engine/core/SceneIndex.h"

#include "engine/core/GameObject.h"

namespace eng {

// Returns the first place whose order is not below the given one. With orders 2, 5, 9, asking for
// 5 gives 1 and asking for 6 gives 2.
size_t SceneIndex::PlaceOf(const std::vector<GameObject*>& members, uint64_t order) {
  auto it = std::lower_bound(members.begin(), members.end(), order,
                             [](const GameObject* m, uint64_t o) { return m->order_ < o; });
  return static_cast<size_t>(it - members.begin());
}

// Objects by tag ---------------------------------------------------------------------

SceneIndex::TagBucket& SceneIndex::TagBucketOf(std::string_view tag) {
  auto it = tags_.find(tag);
  if (it == tags_.end()) it = tags_.emplace(std::string(tag), TagBucket{}).first;
  return it->second;
}

void SceneIndex::AddObject(GameObject& o) {
  auto& members = TagBucketOf(o.tag.str()).members;
  // A new object lands at the end, but a retagged older one has to go in between.
  members.insert(members.begin() + static_cast<std::ptrdiff_t>(PlaceOf(members, o.order_)), &o);
}

void SceneIndex::Retag(GameObject& o, std::string_view oldTag) {
  if (auto it = tags_.find(oldTag); it != tags_.end()) {
    auto& members = it->second.members;
    size_t i = PlaceOf(members, o.order_);
    // PlaceOf returns a place even if the object is not there, hence the identity check.
    if (i < members.size() && members[i] == &o) members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
  }
  AddObject(o);
}

void SceneIndex::ForgetObject(const GameObject& o) {
  // Uses the current tag, so a tag change must have gone through Retag first.
  if (auto it = tags_.find(o.tag.str()); it != tags_.end()) it->second.dirty = true;
  dirty_ = true;
}

GameObject* SceneIndex::FirstActiveWithTag(std::string_view tag) const {
  auto it = tags_.find(tag);
  if (it == tags_.end()) return nullptr;
  for (GameObject* o : it->second.members)
    if (!o->IsDestroyed() && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> SceneIndex::ActiveWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tags_.find(tag);
  if (it == tags_.end()) return out;
  for (GameObject* o : it->second.members)
    if (!o->IsDestroyed() && o->activeInHierarchy()) out.push_back(o);
  return out;
}

// Components by class -------------------------------------------------------------------

void SceneIndex::AddComponent(Component& c) {
  // typeid of the reference gives the most derived class. Appending keeps the order, since the
  // scene hands out rising numbers.
  auto [it, added] = bucketOfClass_.emplace(std::type_index(typeid(c)), static_cast<uint32_t>(buckets_.size()));
  if (added) buckets_.emplace_back();
  c.indexBucket_ = it->second;
  buckets_[it->second].members.push_back(&c);
}

void SceneIndex::ForgetComponent(const Component& c) {
  if (c.indexBucket_ < buckets_.size()) buckets_[c.indexBucket_].dirty = true;
  dirty_ = true;
}

// The classes that are a T are found once, by a cast of one member of each class.
const std::vector<uint32_t>& SceneIndex::Matching(std::type_index type, ClassTest test) const {
  // The answer is cached by type alone, so the same type must come with the same test each time.
  Query& q = queries_[type];
  auto live = [&](uint32_t b) -> const Component* {
    for (const Component* c : buckets_[b].members)
      if (!c->IsDestroyed()) return c;
    return nullptr;
  };
  auto decide = [&](uint32_t b) {
    const Component* c = live(b);
    // Without a live member there is nothing to cast, so the bucket stays undecided and is tried
    // again on the next query.
    if (!c) return false;
    if (test(*c)) { q.buckets.insert(std::upper_bound(q.buckets.begin(), q.buckets.end(), b), b); }
    return true;
  };
  if (!q.unknown.empty()) std::erase_if(q.unknown, decide);
  // Buckets are only ever added: with 3 buckets and bucketsSeen at 2, only bucket 2 is tested.
  for (; q.bucketsSeen < buckets_.size(); ++q.bucketsSeen) {
    uint32_t b = static_cast<uint32_t>(q.bucketsSeen);
    if (!decide(b)) q.unknown.push_back(b);
  }
  return q.buckets;
}

void SceneIndex::Compact() {
  if (!dirty_) return;
  dirty_ = false;
  for (Bucket& b : buckets_) {
    if (!b.dirty) continue;
    b.dirty = false;
    // Reads each entry, so the destroyed ones must still be in memory.
    std::erase_if(b.members, [](const Component* c) { return c->IsDestroyed(); });
  }
  for (auto& [tag, b] : tags_) {
    if (!b.dirty) continue;
    b.dirty = false;
    std::erase_if(b.members, [](const GameObject* o) { return o->IsDestroyed(); });
  }
}

}  // namespace eng
