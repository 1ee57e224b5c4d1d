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
  // The box around every part, for a quick answer when the car is out of every view. It is
  // kept in the car's own space, worked out from the parts when the car wakes or falls asleep
  // or loses a part, and carried to the world by the car's pose: under the car the parts only
  // turn and travel a little (wheels, suspension), which the margin covers.
  const eng::Bounds* PartsBox() const;
  void ForgetBox() { localBoxKept_ = false; }
  // A part came into some camera's view, as the visibility pass found it.
  void OnPartSeen();

  std::vector<eng::Ref<eng::Renderer>> renderers_;
  mutable eng::Bounds localBox_, worldBox_;
  mutable bool localBoxKept_ = false, anyPart_ = false;
  mutable uint32_t rootChange_ = 0;  // the car's transform change count when worldBox_ was made
  bool awake_ = true;        // the state last applied
  bool askAgain_ = false;    // asleep, but not yet asked since: it may have been put to sleep in view
  double wokenUntil_ = -1;  // game time until which a hit keeps the car awake, seen or not
};

}  // namespace game
