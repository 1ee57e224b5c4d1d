/*
 * Computes character poses from formulas and combines them, keeping no state between calls.
 * SamplePose picks the function for a kind, which fills a Builder whose mask says which parts the
 * pose drives. LayerPose puts one pose over another by that mask, and BlendPose starts from its
 * result to fade between two poses.
 */
#include "engine/anim/Pose.h"

#include <cmath>

namespace eng {
namespace {

// Indexed by the value of BodyPart, so the order must match the enum.
constexpr const char* kPartNames[kBodyPartCount] = {"Hips",     "Torso", "Head", "ArmL",  "ArmR", "ForearmL",
                                                    "ForearmR", "LegL",  "LegR", "ShinL", "ShinR"};

uint32_t Bit(BodyPart p) { return 1u << static_cast<int>(p); }
// Eleven parts give the low eleven bits, 0x7FF.
constexpr uint32_t kAllParts = (1u << kBodyPartCount) - 1;
const uint32_t kUpperBody = (1u << static_cast<int>(BodyPart::Torso)) | (1u << static_cast<int>(BodyPart::Head)) |
                            (1u << static_cast<int>(BodyPart::ArmL)) | (1u << static_cast<int>(BodyPart::ArmR)) |
                            (1u << static_cast<int>(BodyPart::ForearmL)) | (1u << static_cast<int>(BodyPart::ForearmR));

// Rotations are Euler angles in degrees on the part's rest axes. Limbs hang along -y at rest,
// so a negative x angle swings an arm or a leg forward (+z), a positive one backward; for the
// left limbs a negative z angle lifts them outwards, for the right ones a positive one.
struct Builder {
  Pose pose;
  // The mask is fixed here and Set does not change it: a masked part that is never set is still
  // driven, at its default rotation, while one set outside the mask is ignored when layering.
  explicit Builder(uint32_t mask) { pose.mask = mask; }
  Builder& Set(BodyPart p, float x, float y = 0, float z = 0) {
    pose.rotation[static_cast<size_t>(p)] = Quat::Euler(x, y, z);
    return *this;
  }
};

Pose Idle(float seconds) {
  // Breathing follows seconds rather than phase, so a breath lasts 3.2 seconds whatever the
  // state's length. The peak comes at 0.8 seconds, with the torso at 1.5 degrees.
  float breath = std::sin(2 * kPi * seconds / 3.2f);
  Builder b(kAllParts);
  b.Set(BodyPart::Torso, 1.5f * breath).Set(BodyPart::Head, -1.0f * breath);
  b.Set(BodyPart::ArmL, 2.0f * breath, 0, -6).Set(BodyPart::ArmR, 2.0f * breath, 0, 6);
  b.Set(BodyPart::ForearmL, -10).Set(BodyPart::ForearmR, -10);
  b.pose.hipsOffset = {0, 0.005f * breath, 0};
  return b.pose;
}

// Walk and run share one gait with different strides, knee lift, arm swing and lean.
Pose Gait(float phase, float stride, float knee, float arm, float elbow, float lean, float bob) {
  // Legs swing in opposition, and each arm opposes the leg on its side: in a walk at phase 0.25, s
  // is 1, the left leg is at -26 (forward) and the left arm at 22 (backward).
  float s = std::sin(2 * kPi * phase);
  Builder b(kAllParts);
  b.Set(BodyPart::LegL, -stride * s).Set(BodyPart::LegR, stride * s);
  // A knee bends while its leg swings forward under the body; the standing leg stays straight.
  float c = std::cos(2 * kPi * phase);
  // The cosine is positive while the left leg moves forward. For a walk at phase 0 the left shin
  // bends 5 + 35 = 40 degrees and the right stays at 5; at phase 0.25 both are at 5.
  b.Set(BodyPart::ShinL, 5 + knee * std::max(0.0f, c)).Set(BodyPart::ShinR, 5 + knee * std::max(0.0f, -c));
  b.Set(BodyPart::ArmL, arm * s, 0, -5).Set(BodyPart::ArmR, -arm * s, 0, 5);
  b.Set(BodyPart::ForearmL, -elbow).Set(BodyPart::ForearmR, -elbow);
  b.Set(BodyPart::Torso, lean, 5 * s).Set(BodyPart::Head, -lean * 0.5f, -3 * s);
  // The absolute value peaks twice a cycle, so the hips rise once per step. Subtracting 0.5
  // centres the motion: a bob of 0.035 moves them between -0.0175 and 0.0175.
  b.pose.hipsOffset = {0, bob * (std::fabs(s) - 0.5f), 0};
  return b.pose;
}

Pose Aim(float seconds) {
  float breath = std::sin(2 * kPi * seconds / 3.2f);
  // Legs and hips stay out of the mask, so a walk on a lower layer keeps moving them.
  Builder b(kUpperBody);
  b.Set(BodyPart::ArmR, -86 + 0.8f * breath, 4, 0).Set(BodyPart::ForearmR, -4);
  b.Set(BodyPart::ArmL, -72 + 0.8f * breath, 28, 0).Set(BodyPart::ForearmL, -28);
  b.Set(BodyPart::Torso, 2 + breath, 12).Set(BodyPart::Head, -2, -10);
  return b.pose;
}

Pose Swing(float phase) {
  float s = std::sin(2 * kPi * phase);
  Builder b(kAllParts);
  b.Set(BodyPart::ArmL, -160, 0, -8).Set(BodyPart::ArmR, -160, 0, 8);
  b.Set(BodyPart::ForearmL, -10).Set(BodyPart::ForearmR, -10);
  b.Set(BodyPart::LegL, -28 + 8 * s).Set(BodyPart::LegR, 12 - 8 * s);
  b.Set(BodyPart::ShinL, 45).Set(BodyPart::ShinR, 30);
  b.Set(BodyPart::Torso, -8, 0, 3 * s).Set(BodyPart::Head, -12);
  return b.pose;
}

Pose Drive(float phase) {
  float steer = 5 * std::sin(2 * kPi * phase);
  Builder b(kAllParts);
  b.Set(BodyPart::LegL, -85, 0, -4).Set(BodyPart::LegR, -85, 0, 4);
  b.Set(BodyPart::ShinL, 80).Set(BodyPart::ShinR, 80);
  b.Set(BodyPart::ArmL, -55 + steer, 0, -10).Set(BodyPart::ArmR, -55 - steer, 0, 10);
  b.Set(BodyPart::ForearmL, -35).Set(BodyPart::ForearmR, -35);
  b.Set(BodyPart::Torso, -6).Set(BodyPart::Head, 4);
  return b.pose;
}

Pose Fall(float phase) {
  float s = std::sin(2 * kPi * phase);
  float c = std::cos(2 * kPi * phase);
  Builder b(kAllParts);
  b.Set(BodyPart::ArmL, -150 + 25 * s, 0, -35).Set(BodyPart::ArmR, -150 - 25 * s, 0, 35);
  // The cosine puts the forearms a quarter cycle out of step with the upper arms.
  b.Set(BodyPart::ForearmL, -20 + 15 * c).Set(BodyPart::ForearmR, -20 - 15 * c);
  b.Set(BodyPart::LegL, -25 + 20 * s).Set(BodyPart::LegR, -25 - 20 * s);
  b.Set(BodyPart::ShinL, 35).Set(BodyPart::ShinR, 35);
  b.Set(BodyPart::Torso, -12).Set(BodyPart::Head, -15);
  return b.pose;
}

Pose Lie() {
  Builder b(kAllParts);
  b.Set(BodyPart::Hips, -88);  // the whole body tips over backwards from the hips
  b.Set(BodyPart::ArmL, 0, 0, -55).Set(BodyPart::ArmR, 0, 0, 55);
  b.Set(BodyPart::LegL, -6, 0, -6).Set(BodyPart::LegR, -3, 0, 8).Set(BodyPart::ShinL, 12);
  b.Set(BodyPart::Head, 15, 20);
  // A fraction, so it fits any body size: the hips end at 18% of their rest height.
  b.pose.hipsDrop = 0.82f;
  return b.pose;
}

Pose Dead() {
  Builder b(kAllParts);
  b.Set(BodyPart::Hips, 88);  // face down
  // With the body face down, a part's backward (positive x) bend points up, away from the ground.
  b.Set(BodyPart::ArmL, 10, 0, -80).Set(BodyPart::ArmR, 12, 0, 70);
  b.Set(BodyPart::ForearmL, 35).Set(BodyPart::ForearmR, 10);
  b.Set(BodyPart::LegL, 0, 0, -14).Set(BodyPart::LegR, 5, 0, 10).Set(BodyPart::ShinR, 25);
  b.Set(BodyPart::Head, 0, 60);
  b.pose.hipsDrop = 0.82f;
  return b.pose;
}

// Eases in and out with zero slope at both ends: 0.25 gives about 0.156 and 0.5 stays 0.5. It
// expects w within [0, 1].
float SmoothStep(float w) { return w * w * (3 - 2 * w); }

}  // namespace

const char* BodyPartName(BodyPart p) { return kPartNames[static_cast<int>(p)]; }

// Unlike a default Pose, whose empty mask drives nothing, this one holds every part at rest and so
// covers the layers below.
Pose Pose::Rest() {
  Pose p;
  p.mask = kAllParts;
  return p;
}

Pose SamplePose(PoseKind kind, float phase, float seconds) {
  switch (kind) {
    case PoseKind::None:
      return Pose{};
    case PoseKind::Idle:
      return Idle(seconds);
    case PoseKind::Walk:
      return Gait(phase, 26, 35, 22, 15, 3, 0.035f);
    case PoseKind::Run:
      return Gait(phase, 48, 80, 45, 75, 14, 0.07f);
    case PoseKind::Aim:
      return Aim(seconds);
    case PoseKind::Swing:
      return Swing(phase);
    case PoseKind::Drive:
      return Drive(phase);
    case PoseKind::Fall:
      return Fall(phase);
    case PoseKind::Lie:
      return Lie();
    case PoseKind::Dead:
      return Dead();
  }
  return Pose{};
}

// The result is the full picture including `below`, not just the blended parts. At w = 0 it shows
// `from` over `below`, at w = 1 `to` over `below`.
Pose BlendPose(const Pose& from, const Pose& to, const Pose& below, float w) {
  w = SmoothStep(Clamp01(w));
  // Already the end picture, so the loop only has to pull parts back towards where they started.
  Pose out = LayerPose(below, to);
  for (int i = 0; i < kBodyPartCount; ++i) {
    auto p = static_cast<BodyPart>(i);
    if (!from.Drives(p) && !to.Drives(p)) continue;
    // When `from` does not drive the part, the blend starts at `below`: arms raised to aim over a
    // walk leave from the walk's present arm swing.
    const Quat& a = from.Drives(p) ? from.rotation[static_cast<size_t>(i)] : below.rotation[static_cast<size_t>(i)];
    out.rotation[static_cast<size_t>(i)] = Quat::Slerp(a, out.rotation[static_cast<size_t>(i)], w);
    // A part driven by `from` alone may be missing from the mask LayerPose made, and would
    // otherwise drop out of the result.
    out.mask |= Bit(p);
  }
  // Offset and drop have no mask bit of their own and follow the Hips bit. Halfway from idle to
  // lying, the drop is 0.41.
  if (from.Drives(BodyPart::Hips) || to.Drives(BodyPart::Hips)) {
    const Pose& a = from.Drives(BodyPart::Hips) ? from : below;
    out.hipsOffset = Lerp(a.hipsOffset, out.hipsOffset, w);
    out.hipsDrop = LerpF(a.hipsDrop, out.hipsDrop, w);
  }
  return out;
}

Pose LayerPose(const Pose& below, const Pose& top) {
  Pose out = below;
  for (int i = 0; i < kBodyPartCount; ++i)
    if (top.Drives(static_cast<BodyPart>(i)))
      out.rotation[static_cast<size_t>(i)] = top.rotation[static_cast<size_t>(i)];
  if (top.Drives(BodyPart::Hips)) {
    out.hipsOffset = top.hipsOffset;
    out.hipsDrop = top.hipsDrop;
  }
  // The union keeps parts driven by only one of the two poses marked as driven.
  out.mask |= top.mask;
  return out;
}

}  // namespace eng
