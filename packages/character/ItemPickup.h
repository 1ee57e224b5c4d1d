#pragma once
// An object lying in the world that gives its item list to the character that collects it.
// A taken pickup is hidden and switched off; with a Respawner on it, it comes back later (its
// minimap icon is hidden meanwhile and shown again on its return); without one it is
// destroyed and its minimap icon removed at once.
//
// Collecting is a plain call, Collect(collector): the pickup's trigger calls TryCollect with
// whatever enters it, which lets only objects tagged `collectorTag` collect.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "packages/character/ItemAmount.h"

namespace character {

class ItemPickup : public eng::Component {
 public:
  std::vector<ItemAmount> itemList;
  std::string collectorTag = "Player";

  void OnEnable() override;
  // Something entered the pickup's trigger: the collider's own object, or the object of the
  // rigid body it moves with, may collect it.
  void OnTriggerEnter(eng::Collider& other) override;

  // Gives the items to the inventory of `collector` (found on it, above it, or else below it);
  // the pickup is taken when any entry was accepted. Returns whether it was taken.
  bool Collect(eng::GameObject& collector);
  // Collect, by the nearest object at or above `other` that carries the collector tag.
  bool TryCollect(eng::GameObject& other);

 private:
  void Take();
  bool iconHidden_ = false;
};

}  // namespace character
