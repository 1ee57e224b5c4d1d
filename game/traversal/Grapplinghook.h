#pragma once
// The hero's grappling rope. GivePer() asks for a shot; the next update sends the hook out
// along its own forward axis from the launcher. When the hook's trigger touches a "Hookable"
// object (reported by the hookdetector on the hook) the hook sticks to it and the hero is
// drawn to it in a straight line with gravity off (sliding up or along a wall in his way), the
// rope drawn and "isSwing" raised. The hook snaps back when the hero comes within 2 units of it,
// when an obstacle stands within 1 unit in front of the hero, when his body would run into
// something he cannot slide along, or when the flying hook passes its range. Ending a pull, he climbs onto a ledge within reach or drops.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Collider;
class Rigidbody;
}  // namespace eng

namespace game {

class Grapplinghook : public eng::Component {
 public:
  eng::Ref<eng::GameObject> Hook;          // carries the rope's line renderer and the trigger
  eng::Ref<eng::GameObject> HookHolder;    // launcher rest point; the hook returns to its pose
  eng::Ref<eng::GameObject> HookIniale;    // rope point 0 during the pull
  eng::Ref<eng::GameObject> playerorigin;  // origin and direction of the obstacle probe
  float HookTravelSpeed = 0;               // hook flight, units per second
  float PlayerTravelSpeed = 0;             // hero pull, units per second
  eng::AudioClipPtr hooksound;             // played once per attach

  // Shared by every Grapplinghook in the game: the hook is out (flying or attached), and a
  // fire request is pending. Cleared whenever a new scene is made, so that a level left with
  // the hook out or a request pending does not fire or block the next level's hook.
  static bool Fired;
  static bool perm;

  bool hooked = false;                     // attached; written by hookdetector
  eng::Ref<eng::GameObject> HookedObject;  // what the hook is attached to
  float maxDistance = 0;                   // range of the flying hook from the hero, units
  eng::Ref<eng::Animator> anim;            // gets the bool "isSwing"

  static constexpr float kReleaseDistance = 2.0f;  // the pull ends closer than this to the hook
  static constexpr float kProbeLength = 1.0f;      // obstacle probe, units in front of the hero
  static constexpr float kHookSoundVolume = 0.7f;
  static constexpr float kBodyRadius = 0.3f;   // the hero's body as the pull sweeps it
  static constexpr float kBodyHeight = 1.8f;
  static constexpr float kSkin = 0.05f;        // kept between his body and what stops the pull
  static constexpr float kClimbReach = 2.5f;   // a ledge this far above his feet is climbed onto
  static constexpr float kSteepFace = 0.5f;    // a face whose normal rises less than this is slid along

  // The fire command.
  void GivePer();
  // The grapple button and key: fires, or, while the hook is out, lets go at once.
  void GivePerOrLetGo();
  void ReturnHook();
  void IsObjectnearby();
  // Where the reticle aims the next shot, told every frame while the hook rests: the launcher is
  // turned onto it. None: the shot flies along the launcher as it points. An aimed flight heads
  // for that point from wherever the launcher is, so the hero's body turning or stepping under it
  // during the flight (the launcher turns with him) does not swing the hook off the reticle's line.
  void AimAt(const eng::Vec3& point);
  void ClearAim() { aimed_ = false; }

  float currentDistance() const { return CurrentDistance; }
  bool hookedSoundPlayed() const { return ishookedsound; }
  bool isObjectNearby() const { return objectNearby; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Pull();
  float RoomAlong(const eng::Vec3& from, const eng::Vec3& dir, float length, eng::Vec3* face = nullptr) const;
  eng::Vec3 PullStep(const eng::Vec3& from, const eng::Vec3& step, bool& blocked) const;
  const eng::Collider* HookableAlong(const eng::Vec3& from, const eng::Vec3& dir, float& length) const;
  void Arrive(const eng::Vec3& hookPoint, const eng::Vec3& pullStep);
  void ComeHomeToLauncher();
  void HeadForAimPoint();
  void TurnLauncherTo(const eng::Vec3& point);
  eng::Rigidbody& Body() const;

  eng::Ref<eng::AudioSource> audioSource;
  bool ishookedsound = false;
  bool objectNearby = false;
  float CurrentDistance = 0;
  eng::Vec3 aimPoint_;
  bool aimed_ = false;
};

}  // namespace game
