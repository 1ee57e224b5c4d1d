#pragma once
// On the HUD's hook reticle: shows what the grappling hook would catch and aims it there. Each
// frame the "Hookable" point nearest the line of sight (within `aimCone` degrees of the view's
// centre, in front of the camera and not hidden behind anything solid) is the target; while the
// hook rests the launcher is turned towards it, so a shot flies there rather than where the
// hero's body happens to face, and the hook heads for that point while it flies. The reticle sits
// over the target, coloured by whether the hook reaches it; with nothing to catch it sits dimmed
// at the view's centre, where a blind shot goes. It shows only while `shownWith` is shown (the
// grapple button, which the game shows while the hero fights bare-handed and hides while he
// drives).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class Grapplinghook;

class HookAim : public eng::Component {
 public:
  eng::Ref<Grapplinghook> hook;           // the hero's hook
  eng::Ref<eng::GameObject> shownWith;    // the reticle shows only while this is shown; empty: always
  float aimCone = 12.0f;                  // degrees off the view's centre a target may lie
  float searchFarther = 1.5f;             // targets are looked for this many times the hook's range away
  eng::Color inRangeColor{0.35f, 0.95f, 0.45f, 0.95f};
  eng::Color outOfRangeColor{0.95f, 0.45f, 0.3f, 0.8f};
  eng::Color noTargetColor{1, 1, 1, 0.35f};
  static constexpr float kCatchMargin = 1.0f;  // units short of the hook's range a target must lie

  void Update() override;

  // The point the hook is aimed at (valid while hasTarget()), and whether the hook reaches it.
  bool hasTarget() const { return hasTarget_; }
  const eng::Vec3& targetPoint() const { return targetPoint_; }
  bool targetInRange() const { return inRange_; }

 private:
  bool FindTarget(const eng::Vec3& eye, const eng::Vec3& aim, const eng::Vec3& from, float range);
  void PlaceReticle(bool shown, const eng::Vec3& worldPoint, const eng::Color& color);

  bool hasTarget_ = false, inRange_ = false;
  eng::Vec3 targetPoint_;
};

}  // namespace game
