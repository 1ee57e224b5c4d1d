#pragma once
// A short line for every pickup the hero takes ("SHOTGUN", "+24 ROUNDS", "+50 SHIELD",
// "+25 HEALTH"), the newest at the bottom, each fading after `showTime`. On a HUD text; listens
// to "OnInventoryPickupItem" on the hero from its first frame on, so the loadout he starts with
// says nothing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace character {
struct ItemType;
}

namespace game {

// The line for `taken` units of an item type.
std::string PickupText(const character::ItemType& type, int taken);

class PickupMessage : public eng::Component {
 public:
  eng::Ref<eng::GameObject> hero;  // carries the Inventory
  float showTime = 2.0f;           // seconds
  int lines = 3;                   // most shown at once

  void Start() override;
  void Update() override;

  const std::vector<std::string>& shownLines() const { return shown_; }

 private:
  struct Line {
    std::string text;
    double at;
  };
  std::vector<Line> lines_;
  std::vector<std::string> shown_;
};

}  // namespace game
