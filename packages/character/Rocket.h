#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace character {

// Flies straight in kinematic flight (checked by a ray each physics step, so it never passes
// through thin walls) and explodes on the first collider that is not its shooter's.
class Rocket : public eng::Component {
 public:
  // Fields; the launcher fills them from the item type.
  float speed = 45;
  float damage = 45;  // at the centre; falls off linearly to nothing at the radius
  float explosionRadius = 6;
  float explosionForce = 1500;  // impulse at the centre, newton-seconds
  float upwardsModifier = 1;    // lifts bodies a little, so cars hop rather than slide
  float range = 150;
  eng::TemplateRef explosionEffect;  // "effects/explosion" when not given
  eng::Ref<eng::GameObject> shooter;

  void FixedUpdate() override;
  // Blows up now at `point`: damage and push everything within the radius, show the effect.
  void Explode(const eng::Vec3& point);
  bool exploded() const { return exploded_; }

 private:
  float travelled_ = 0;
  bool exploded_ = false;
};

}  // namespace character
