/*
 * Turns player commands into movement, shots and weapon changes, and turns the resulting movement
 * into animation, footsteps and an aim pose. The handlers read the commands from PlayerInput on
 * the same object and pass them to CharacterLocomotion, the equipped Weapon or the Inventory.
 * Locomotion is the shared source for the outputs: its speed, ground distance and state drive the
 * animator values, step sounds and arm blend. Movement, shots and the aim pose all take their
 * direction from HeroViewOf, so they agree on where the hero looks. The aim pose comes last, in a
 * scene system's LateUpdate.
 */
#include "packages/character/CharacterParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"
#include "packages/character/CharacterLocomotion.h"
#include "packages/character/CharacterRaycast.h"
#include "packages/character/Inventory.h"
#include "packages/character/OrbitCamera.h"
#include "packages/character/PlayerInput.h"
#include "packages/character/Weapon.h"

namespace character {
using namespace eng;

namespace {

const PlayerCommands& CommandsOf(const GameObject& g) {
  // An object without PlayerInput gets this shared default, so callers need no null check.
  static const PlayerCommands none;
  PlayerInput* in = g.GetComponent<PlayerInput>();
  return in ? in->commands() : none;
}

// A body part by name anywhere below the character, as the animator finds them.
Transform* FindPart(Transform& t, std::string_view name) {
  // Searches depth first, so with duplicate names an earlier branch wins even if a later one has
  // the part nearer the top.
  for (Transform* c : t.children()) {
    if (c->gameObject().name == name) return c;
    if (Transform* f = FindPart(*c, name)) return f;
  }
  return nullptr;
}

void SetIfPresent(Animator& a, const char* name, float v) {
  if (a.HasParameter(name)) a.SetFloat(name, v);
}
void SetIfPresent(Animator& a, const char* name, bool v) {
  if (a.HasParameter(name)) a.SetBool(name, v);
}

}  // namespace

// LocomotionHandler ----------------------------------------------------------------------

void LocomotionHandler::Update() {
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  if (!loco) return;
  const PlayerCommands& c = CommandsOf(gameObject());
  HeroView view = HeroViewOf(gameObject());
  Vec3 fwd = view.flatForward;
  // The forward vector turned a quarter to the right: facing +Z gives +X.
  Vec3 right{fwd.z, 0, -fwd.x};
  loco->SetMoveInput(right * c.move.x + fwd * c.move.y, c.run);
  loco->SetAimDirection(fwd);
  if (c.jump) loco->Jump();
}

void LocomotionHandler::OnDisable() {
  // Locomotion keeps the last input it was given, so without this the hero would walk on after the
  // handler is switched off.
  if (auto* loco = gameObject().GetComponent<CharacterLocomotion>()) loco->SetMoveInput({}, false);
}

// AnimatorMonitor ------------------------------------------------------------------------

void AnimatorMonitor::Update() {
  auto* anim = gameObject().GetComponent<Animator>();
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  if (!anim || !loco) return;
  float speed = loco->horizontalSpeed();
  bool grounded = loco->grounded();
  airTime_ = grounded ? 0 : airTime_ + Time::deltaTime();
  LocomotionState st = loco->state();
  SetIfPresent(*anim, "Speed", speed);
  SetIfPresent(*anim, "WalkRate", speed / std::max(walkCycleDistance, 0.1f));
  // At 6 m/s a run cycle of 3.2 m gives 1.875 cycles per second.
  SetIfPresent(*anim, "RunRate", speed / std::max(runCycleDistance, 0.1f));
  SetIfPresent(*anim, "VerticalSpeed", loco->velocity().y);
  SetIfPresent(*anim, "Grounded", grounded);
  SetIfPresent(*anim, "Airborne", airTime_ > airborneDelay);
  SetIfPresent(*anim, "Aim", loco->aiming() && st == LocomotionState::Moving);
  SetIfPresent(*anim, "Lying", st == LocomotionState::KnockedDown);
  SetIfPresent(*anim, "Dead", st == LocomotionState::Dead);
}

// Footsteps ------------------------------------------------------------------------------

void Footsteps::Start() {
  // Ground covered before this component started must not set off a step.
  if (auto* loco = gameObject().GetComponent<CharacterLocomotion>()) lastDistance_ = loco->groundDistance();
}

void Footsteps::Update() {
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  if (!loco) return;
  float d = loco->groundDistance();
  // With the default speeds, the longer stride applies above 4.3 m/s.
  float stride = loco->horizontalSpeed() > (loco->walkSpeed + loco->runSpeed) * 0.5f ? runStride : walkStride;
  if (d - lastDistance_ < stride) return;
  // Restarting from the present distance drops the overshoot, so a long frame gives one step and
  // not a burst in the frames after it.
  lastDistance_ = d;
  // Counts the step even when there is no audio source or clip to play.
  ++steps_;
  if (auto* src = gameObject().GetComponent<AudioSource>())
    if (AudioClipPtr c = AudioClip::Load(clip)) src->PlayOneShot(c, volume);
}

// ItemHandler ----------------------------------------------------------------------------

Weapon* ItemHandler::EquippedWeapon() const {
  auto* inv = gameObject().GetComponent<Inventory>();
  if (!inv) return nullptr;
  GameObject* item = inv->ItemObjectOf(inv->equipped());
  return item ? item->GetComponentInChildren<Weapon>() : nullptr;
}

bool ItemHandler::FireOnce() {
  // Counted before the checks, so pulls that fire nothing are included, unlike in shots_.
  ++pulls_;
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  if (loco && loco->state() != LocomotionState::Moving) return false;
  Weapon* w = EquippedWeapon();
  // Comes before the weapon check, so an empty-handed hero also turns to the aim.
  if (loco) loco->AimFor(aimHoldTime);
  if (!w) return false;
  HeroView view = HeroViewOf(gameObject());
  RaycastHit hit;
  // The view ray starts away from the weapon, so it just finds the target point, and the shot
  // direction is worked out from the muzzle below. On a miss, the point at aimRange stands in.
  Vec3 aimPoint = RaycastPastSelf(gameObject(), view.origin, view.direction, hit, aimRange)
                      ? hit.point
                      : view.origin + view.direction * aimRange;
  // Shots leave from the weapon in hand (or the chest) towards what the screen centre shows.
  Vec3 muzzle = w->transform().position();
  // A weapon this close to the hero's origin is not at hand height, so the shot starts 1.4 m above
  // the origin instead.
  if (Distance(muzzle, transform().position()) < 0.3f) muzzle = transform().position() + Vec3{0, 1.4f, 0};
  Vec3 dir = (aimPoint - muzzle).Normalized();
  // The direction has no length when the target is at the muzzle, and it can point sideways or
  // back when something close blocks the view ray. Beyond about 78 degrees from the view, the view
  // direction is used.
  if (dir.SqrLength() < 0.5f || Dot(dir, view.direction) < 0.2f) dir = view.direction;
  bool fired = w->Fire(muzzle, dir, gameObject());
  if (fired) {
    ++shots_;
    if (auto* anim = gameObject().GetComponent<Animator>(); anim && anim->HasParameter("Shoot"))
      anim->SetTrigger("Shoot");
  }
  return fired;
}

void ItemHandler::Update() {
  const PlayerCommands& c = CommandsOf(gameObject());
  if (!c.fireHeld && !c.firePressed) return;
  auto* inv = gameObject().GetComponent<Inventory>();
  const ItemType* type = inv ? inv->EquippedType() : nullptr;
  bool automatic = type && type->automatic;
  // A weapon that is not automatic fires on the press alone, while an automatic one tries again in
  // each frame the button is held.
  if (c.firePressed || automatic) FireOnce();
}

// InventoryHandler -----------------------------------------------------------------------

void InventoryHandler::Update() {
  const PlayerCommands& c = CommandsOf(gameObject());
  auto* inv = gameObject().GetComponent<Inventory>();
  if (!inv) return;
  // Counted when the inventory reports a change, so a press that switches nothing leaves the count
  // alone.
  if (c.nextWeapon && inv->EquipNext()) ++switches_;
  if (c.previousWeapon && inv->EquipPrevious()) ++switches_;
  if (c.reload) {
    GameObject* item = inv->ItemObjectOf(inv->equipped());
    Weapon* w = item ? item->GetComponentInChildren<Weapon>() : nullptr;
    // The weapon gets the first try. The inventory reloads when there is no weapon or its Reload
    // returns false.
    if (!w || !w->Reload(gameObject())) inv->Reload();
  }
}

// CharacterIK ----------------------------------------------------------------------------

namespace {
// Runs after the animators (order 200) so the aim pose lands on top of the animated pose.
class CharacterIKSystem : public SceneSystem {
 public:
  void LateUpdate() override {
    float dt = Time::deltaTime();
    for (size_t i = 0; i < live.size(); ++i)
      if (live[i]->isActiveAndEnabled()) live[i]->Apply(dt);
  }
  std::vector<CharacterIK*> live;
};
[[maybe_unused]] const bool kIkRegistered =
    RegisterSceneSystem(250, [] { return std::make_unique<CharacterIKSystem>(); });
CharacterIKSystem* IkSystemOf(const Component& c) {
  Scene* s = c.gameObject().scene();
  return s ? s->GetSystem<CharacterIKSystem>() : nullptr;
}
}  // namespace

void CharacterIK::OnEnable() {
  if (auto* sys = IkSystemOf(*this))
    if (std::find(sys->live.begin(), sys->live.end(), this) == sys->live.end()) sys->live.push_back(this);
}
void CharacterIK::OnDisable() {
  // Makes the arms rise from the animated pose again when the component is switched back on.
  weight_ = 0;
  if (auto* sys = IkSystemOf(*this)) std::erase(sys->live, this);
}

void CharacterIK::Apply(float dt) {
  auto* loco = gameObject().GetComponent<CharacterLocomotion>();
  // Being knocked down lowers the arms even if the aim time is still running.
  bool aim = loco && loco->aiming() && loco->state() == LocomotionState::Moving;
  float rate = blendTime > 0 ? dt / blendTime : 1;
  weight_ = std::clamp(weight_ + (aim ? rate : -rate), 0.0f, 1.0f);
  // At zero weight the joints are not touched, so the animator's pose stands.
  if (weight_ <= 0) return;
  float w = weight_ * weight_ * (3 - 2 * weight_);  // smoothstep
  Vec3 dir = HeroViewOf(gameObject()).direction;

  Transform& root = transform();
  auto point = [&](const char* armName, const char* forearmName, const Vec3& worldDir) {
    Transform* arm = FindPart(root, armName);
    if (!arm || !arm->parent()) return;
    Vec3 local = arm->parent()->rotation().Inverse() * worldDir;
    // The arm's rest direction is its own -Y, so the target is the rotation that carries this axis
    // onto the aim.
    Quat target = Quat::FromToRotation(Vec3{0, -1, 0}, local.Normalized());
    arm->SetLocalRotation(Quat::Slerp(arm->localRotation(), target, w));
    // Blending towards identity takes out the animated elbow bend, so the forearm follows the
    // upper arm.
    if (Transform* fore = arm->Find(forearmName))
      fore->SetLocalRotation(Quat::Slerp(fore->localRotation(), Quat::Identity(), w));
  };
  point("ArmR", "ForearmR", dir);
  // The left hand reaches across to steady the weapon.
  Vec3 side = Vec3{dir.z, 0, -dir.x}.Normalized();
  point("ArmL", "ForearmL", (dir + side * 0.45f).Normalized());
  Transform* head = FindPart(root, "Head");
  if (head && head->parent()) {
    Vec3 local = head->parent()->rotation().Inverse() * dir;
    Quat look = Quat::LookRotation(local.Normalized());
    // At full weight and a headWeight of 0.6, the head goes 60 percent of the way from its
    // animated pose to the aim.
    head->SetLocalRotation(Quat::Slerp(head->localRotation(), look, w * headWeight));
  }
}


ENG_REGISTER_COMPONENT(LocomotionHandler, "LocomotionHandler") {}
ENG_REGISTER_COMPONENT(AnimatorMonitor, "AnimatorMonitor") {
  c.Field("walkCycleDistance", &AnimatorMonitor::walkCycleDistance);
  c.Field("runCycleDistance", &AnimatorMonitor::runCycleDistance);
  c.Field("airborneDelay", &AnimatorMonitor::airborneDelay);
}
ENG_REGISTER_COMPONENT(Footsteps, "Footsteps") {
  c.Field("walkStride", &Footsteps::walkStride);
  c.Field("runStride", &Footsteps::runStride);
  c.Field("volume", &Footsteps::volume);
  c.Field("clip", &Footsteps::clip);
  c.ReadOnly("steps", [](const Footsteps& f) { return Json(f.steps()); });
}
ENG_REGISTER_COMPONENT(ItemHandler, "ItemHandler") {
  c.Field("aimRange", &ItemHandler::aimRange);
  c.Field("aimHoldTime", &ItemHandler::aimHoldTime);
  c.Handler("FireButtonEvent", &ItemHandler::FireButtonEvent);
  c.ReadOnly("shots", [](const ItemHandler& h) { return Json(h.shots()); });
  c.ReadOnly("triggerPulls", [](const ItemHandler& h) { return Json(h.triggerPulls()); });
}
ENG_REGISTER_COMPONENT(InventoryHandler, "InventoryHandler") {
  c.ReadOnly("switches", [](const InventoryHandler& h) { return Json(h.switches()); });
}
ENG_REGISTER_COMPONENT(CharacterIK, "CharacterIK") {
  c.Field("blendTime", &CharacterIK::blendTime);
  c.Field("headWeight", &CharacterIK::headWeight);
  c.ReadOnly("weight", [](const CharacterIK& k) { return Json(k.weight()); });
}

}  // namespace character
