#pragma once
// One entry of an item list: an item type and how many (pickups, loadouts, drops).
#include <string>

namespace character {

struct ItemAmount {
  std::string itemType;  // an item type's name, as items/items.json names it
  int amount = 1;

  // Re-initialises the entry (the mission flow sets the ammunition a weapon pickup gives).
  void Initialize(const std::string& type, int count) {
    itemType = type;
    amount = count;
  }
};

}  // namespace character
