/*
 * Keeps a table from class to hook bits, and lists of components sorted by creation order. Lists
 * are searched by that order number, so a removed entry keeps its number until Compact and the
 * binary search stays valid.
 */
#include "engine/core/CallbackLists.h"

#include <algorithm>
#include <unordered_map>

namespace eng {

namespace {
std::unordered_map<std::type_index, uint8_t>& KnownHooks() {
  static std::unordered_map<std::type_index, uint8_t> hooks;
  return hooks;
}
}  // namespace

bool RememberClassHooks(std::type_index type, uint8_t hooks) {
  KnownHooks()[type] = hooks;
  return true;
}

uint8_t ClassHooksOf(const Component& c) {
  auto& known = KnownHooks();
  auto it = known.find(std::type_index(typeid(c)));
  return it == known.end() ? static_cast<uint8_t>(kHookAll) : it->second;
}

size_t CallbackList::Find(uint64_t order) const {
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), order, [](const Entry& e, uint64_t o) { return e.order < o; });
  return static_cast<size_t>(it - entries_.begin());
}

void CallbackList::Insert(Component& c) {
  size_t i = Find(c.order_);
  // A component coming back before Compact refills its own hole, so nothing moves.
  if (i < entries_.size() && entries_[i].order == c.order_) {
    if (!entries_[i].component) --holes_;
    entries_[i].component = &c;
    return;
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i), Entry{c.order_, &c});
  // An append moves no entry: adding 9 to 3, 7 leaves shifts_ alone, while adding 5 moves 7 and
  // counts.
  if (i + 1 < entries_.size()) ++shifts_;
}

void CallbackList::Remove(const Component& c) {
  size_t i = Find(c.order_);
  if (i >= entries_.size() || entries_[i].order != c.order_ || !entries_[i].component) return;
  entries_[i].component = nullptr;
  ++holes_;
}

void CallbackList::Compact() {
  if (holes_ == 0) return;
  std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
  holes_ = 0;
  ++shifts_;
}

}  // namespace eng
