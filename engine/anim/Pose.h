#pragma once
// Procedural poses of characters built of parts. Each pose kind is a small function of the
// cycle phase that rotates the parts of a body; the animator samples the pose of its current
// state, blends between states and writes the result onto the part objects.
//
// Body parts are child objects found by name anywhere under the animator's object (see
// docs/anim.md for the convention): Hips, Torso, Head, ArmL, ArmR, ForearmL, ForearmR, LegL,
// LegR, ShinL, ShinR. Missing parts are skipped.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

enum class BodyPart { Hips, Torso, Head, ArmL, ArmR, ForearmL, ForearmR, LegL, LegR, ShinL, ShinR, Count };
constexpr int kBodyPartCount = static_cast<int>(BodyPart::Count);
const char* BodyPartName(BodyPart p);

enum class PoseKind {
  None,   // drives no part (states that only carry hooks or wait)
  Idle,   // standing, breathing
  Walk,   // walk cycle: one stride of each leg per cycle
  Run,    // run cycle, leaning forward
  Aim,    // upper body only: both arms raised forward holding a weapon
  Swing,  // hanging from the grappling rope: arms up, legs trailing
  Drive,  // sitting at a steering wheel
  Fall,   // falling through the air, flailing
  Lie,    // knocked down, lying on the back
  Dead    // lifeless, face down, limbs spread
};
// Scene data names poses "idle", "walk", ... (see AnimatorData.h).

// Rotations of the parts relative to their rest pose, the hips' offset, and which parts the
// pose drives (a pose on an upper layer leaves the parts it does not drive to the layers below).
struct Pose {
  std::array<Quat, kBodyPartCount> rotation{};
  Vec3 hipsOffset;     // world units, in the hips' parent space
  float hipsDrop = 0;  // fraction of the hips' rest height to lower them by, [0, 1]
  uint32_t mask = 0;   // bit per BodyPart

  bool Drives(BodyPart p) const { return (mask >> static_cast<int>(p)) & 1u; }
  static Pose Rest();  // every part at rest, all driven
};

// The pose of `kind` at `phase` (cycle position, [0, 1)) and `seconds` spent in the state.
Pose SamplePose(PoseKind kind, float phase, float seconds);

// Blends `from` towards `to` by `w` in [0, 1] for the parts either drives; parts driven only by
// `from` blend towards `below` (what the layers underneath show).
Pose BlendPose(const Pose& from, const Pose& to, const Pose& below, float w);
// `top` over `below`: the parts `top` drives replace those of `below`.
Pose LayerPose(const Pose& below, const Pose& top);

}  // namespace eng
