#pragma once
// On the root of every car: freezes the car while no camera sees any part of it (kinematic
// body, driver, controls and wreck switched off) and wakes it when one does. The car the hero
// drives is never frozen; a wreck loses this component and burns on unseen. A frozen car that a
// moving body runs into wakes for a few seconds, so it is shoved like a car and never stands as
// an immovable block the other car is driven into (or through).
#include <cstdint>
#include <vector>

#include "engine/core/Bounds.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Renderer;
}

namespace game {

class VehicleOptimizer : public eng::Component {
 public:
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;

  void SetVehicleActive(bool active);
  // Boarding: the hero may get into a car that was asleep; it wakes before it becomes his.
  void WakeForDriver();
  // The figure has left the car (a thrown-out driver): its renderers no longer count as the car's.
  void ForgetPartsOf(const eng::GameObject& figure);
  bool seen() const;
  bool awake() const { return awake_; }

 private:
  // The box around every part, worked out again only once a part has moved (or gone).
  const eng::Bounds* PartsBox() const;

  std::vector<eng::Ref<eng::Renderer>> renderers_;
  mutable std::vector<uint32_t> partChanges_;  // each part's transform change count for the box
  mutable eng::Bounds partsBox_;
  mutable bool partsBoxKept_ = false, anyPart_ = false;
  mutable uint32_t rootChange_ = 0;  // the car's own transform change count when the box was kept
  bool awake_ = true;        // the state last applied
  double wokenUntil_ = -1;  // game time until which a hit keeps the car awake, seen or not
};

}  // namespace game
