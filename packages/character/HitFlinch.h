#pragma once
// A character that is hit jerks: its upper body tips along the shot for a moment, laid over
// the animated pose, so a player sees each hit land. Listens to "OnHealthDamage" on its object.
#include <string>

#include "engine/core/Math.h"
#include "packages/character/PoseOverlay.h"

namespace character {

class HitFlinch : public PoseOverlay {
 public:
  std::string bone = "Torso";  // the part that tips
  float angle = 16;            // degrees at the moment of the hit
  float time = 0.3f;           // seconds to come back

  void Start() override;
  void ApplyPose(float dt) override;
  float lean() const { return left_ > 0 ? angle * left_ / time : 0.0f; }  // degrees now

 private:
  void OnHit(const eng::Vec3& from, const eng::Vec3& force);
  eng::Vec3 axis_{1, 0, 0};  // world axis it tips about
  float left_ = 0;
};

}  // namespace character
