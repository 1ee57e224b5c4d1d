#pragma once
// Tells the player he is hit and from where: every hit on the hero flashes the screen red
// (`flash`, a full-screen image whose alpha this sets) and puts a red arc on a ring round the
// screen centre on the side the shot came from (ahead: top, behind: bottom), turning with the
// camera while it fades. On a full-screen HUD element with a shape layer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shapes.h"

namespace game {

class DamageIndicator : public eng::Component {
 public:
  eng::Ref<eng::GameObject> hero;
  eng::Ref<eng::Image> flash;
  float flashAlpha = 0.4f;  // at a hit of `fullFlashDamage` or more
  float fullFlashDamage = 12;
  float flashTime = 0.45f;  // seconds
  eng::Color markColor{1, 0.15f, 0.1f, 0.9f};
  float markRadius = 200;  // canvas units from the centre
  float markTime = 1.4f;   // seconds

  void Start() override;
  void OnGUI() override;

  // The marks drawn now: radians clockwise from straight ahead towards where each hit came from.
  std::vector<float> markHeadings() const;
  float flashNow() const;

 private:
  struct Hit {
    eng::Vec3 from;
    float amount;
    double at;
  };
  void OnHit(const eng::Vec3& from, float amount);

  eng::Ref<eng::Shapes> shapes_;
  std::vector<Hit> hits_;
};

}  // namespace game
