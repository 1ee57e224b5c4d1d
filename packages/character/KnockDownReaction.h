#pragma once
// The knock-down of a character that walks by its navigation agent (the enemies): a takedown
// ("OnTakedown") throws it along the push and lays it on the ground, where it lies `lieTime`
// seconds and then gets up over `getUpTime` if it is still alive; a dead one stays down. While
// it is down its agent and its body's own colliders are off, and it raises "OnKnockDown" on its object when it falls
// and "OnGetUp" when it stands again, so its brain can stand still meanwhile. The animator's bool "Lying" (when the
// animator has it) shows the fall.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Collider;
}

namespace character {

enum class KnockDownState { Standing, Falling, Lying, GettingUp };

class KnockDownReaction : public eng::Component {
 public:
  float fallTime = 0.45f;      // seconds of the fall, sliding along the push
  float lieTime = 1.8f;        // seconds on the ground
  float getUpTime = 0.9f;      // seconds of getting up
  float slidePerForce = 0.1f;  // metres slid per unit of push over the body's mass
  float maxSlide = 3.0f;       // metres slid at most

  void Awake() override;
  void Update() override;

  KnockDownState state() const { return state_; }
  bool down() const { return state_ != KnockDownState::Standing; }
  int knockDowns() const { return knockDowns_; }

  void KnockDown(const eng::Vec3& force);

 private:
  void SetLying(bool lying);
  void SetBodyBlocks(bool blocks);
  void StandUp();
  bool Alive() const;

  KnockDownState state_ = KnockDownState::Standing;
  float timer_ = 0;
  eng::Vec3 slideFrom_, slideTo_;
  int knockDowns_ = 0;
  std::vector<eng::Ref<eng::Collider>> switchedOff_;  // the body's colliders, off while it lies
};

}  // namespace character
