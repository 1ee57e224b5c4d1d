#include "packages/character/ItemPickup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/Inventory.h"
#include "packages/character/Respawner.h"
#include "packages/minimap/MinimapIcon.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(ItemPickup, "ItemPickup") {
  c.Field("itemList", &ItemPickup::itemList);
  c.Field("collectorTag", &ItemPickup::collectorTag);
}

void ItemPickup::OnEnable() {
  if (!iconHidden_) return;  // back from a respawn: the map shows it again
  iconHidden_ = false;
  minimap::MinimapIcon::Show(gameObject());
}

void ItemPickup::OnTriggerEnter(Collider& other) {
  if (TryCollect(other.gameObject())) return;
  if (Rigidbody* body = other.attachedRigidbody())
    if (&body->gameObject() != &other.gameObject()) TryCollect(body->gameObject());
}

bool ItemPickup::Collect(GameObject& collector) {
  if (!isActiveAndEnabled()) return false;  // already taken, or not in play
  Inventory* inventory = collector.GetComponentInParent<Inventory>();
  if (!inventory) inventory = collector.GetComponentInChildren<Inventory>();
  if (!inventory) return false;
  int taken = 0;
  for (const ItemAmount& e : itemList) taken += inventory->Pickup(e.itemType, e.amount);
  if (taken == 0) return false;
  Take();
  return true;
}

bool ItemPickup::TryCollect(GameObject& other) {
  // The collector is the tagged object the collider belongs to: itself or the nearest object
  // above it (a limb of the hero, and the hero may be kept under a level object).
  for (Transform* t = &other.transform(); t; t = t->parent())
    if (t->gameObject().CompareTag(collectorTag)) return Collect(t->gameObject());
  return false;
}

void ItemPickup::Take() {
  GameObject& self = gameObject();
  if (self.GetComponent<Respawner>()) {
    minimap::MinimapIcon::Hide(self);
    iconHidden_ = true;
    self.SetActive(false);  // the respawner brings it back
    return;
  }
  minimap::MinimapIcon::RemoveIcon(self);
  self.SetActive(false);
  Destroy(&self);
}

}  // namespace character
