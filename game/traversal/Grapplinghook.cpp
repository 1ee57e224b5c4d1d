#include "game/traversal/Grapplinghook.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/traversal/Rope.h"

namespace game {

using eng::Json;

bool Grapplinghook::Fired = false;
bool Grapplinghook::perm = false;

ENG_REGISTER_COMPONENT(Grapplinghook, "Grapplinghook") {
  c.Field("Hook", &Grapplinghook::Hook);
  c.Field("HookHolder", &Grapplinghook::HookHolder);
  c.Field("HookIniale", &Grapplinghook::HookIniale);
  c.Field("playerorigin", &Grapplinghook::playerorigin);
  c.Field("HookTravelSpeed", &Grapplinghook::HookTravelSpeed);
  c.Field("PlayerTravelSpeed", &Grapplinghook::PlayerTravelSpeed);
  c.Field("hooksound", &Grapplinghook::hooksound);
  c.Field("hooked", &Grapplinghook::hooked);
  c.Field("HookedObject", &Grapplinghook::HookedObject);
  c.Field("maxDistance", &Grapplinghook::maxDistance);
  c.Field("anim", &Grapplinghook::anim);
  c.ReadOnly("Fired", [](const Grapplinghook&) { return Json(Grapplinghook::Fired); });
  c.ReadOnly("perm", [](const Grapplinghook&) { return Json(Grapplinghook::perm); });
  c.ReadOnly("CurrentDistance", [](const Grapplinghook& g) { return Json(g.currentDistance()); });
  c.ReadOnly("ishookedsound", [](const Grapplinghook& g) { return Json(g.hookedSoundPlayed()); });
  c.ReadOnly("objectNearby", [](const Grapplinghook& g) { return Json(g.isObjectNearby()); });
  c.Handler("GivePer", &Grapplinghook::GivePer);
  c.Handler("GivePerOrLetGo", &Grapplinghook::GivePerOrLetGo);
}

namespace {

// The class-wide flags outlive the scene that set them; every new scene starts with the hook
// at rest and no request pending (this runs before any object of the new scene exists).
const bool kFlagsResetRegistered = eng::OnSceneCreated([](eng::Scene&) {
  Grapplinghook::Fired = false;
  Grapplinghook::perm = false;
});

void FillByName(eng::Ref<eng::GameObject>& ref, const eng::Transform& root, std::string_view name) {
  if (!ref) {
    eng::Transform* t = root.FindDescendant(name);
    ref = t ? &t->gameObject() : nullptr;
  }
}

}  // namespace

// Parts that the scene data leaves unset are taken from the hero's own tree by the names the
// launcher template gives them, so attaching that template to a hero is enough.
void Grapplinghook::Awake() {
  FillByName(Hook, transform(), "Hook");
  FillByName(HookHolder, transform(), "HookHolder");
  FillByName(HookIniale, transform(), "HookIniale");
  FillByName(playerorigin, transform(), "PlayerOrigin");
  if (!anim) anim = gameObject().GetComponent<eng::Animator>();

  // A hero without one of its parts would fail every frame; say once what is missing instead.
  std::string missing;
  for (auto [field, set] : {std::pair{"Hook (or a child named 'Hook')", bool(Hook)},
                            std::pair{"HookHolder (or a child named 'HookHolder')", bool(HookHolder)},
                            std::pair{"HookIniale (or a child named 'HookIniale')", bool(HookIniale)},
                            std::pair{"playerorigin (or a child named 'PlayerOrigin')", bool(playerorigin)},
                            std::pair{"anim (or an Animator on the object)", bool(anim)}})
    if (!set) missing += (missing.empty() ? "" : ", ") + std::string(field);
  if (!gameObject().GetComponent<eng::Rigidbody>())
    missing += (missing.empty() ? "" : ", ") + std::string("a Rigidbody on the object");
  if (!missing.empty()) {
    eng::Log::Error(DataFilePrefix() + "Grapplinghook on object '" + gameObject().name + "': missing " + missing +
                    "; the grappling hook is switched off");
    SetEnabled(false);
  }
}

void Grapplinghook::Start() {
  audioSource = gameObject().GetComponent<eng::AudioSource>();
  if (!audioSource)
    eng::Log::Warning("Grapplinghook on object '" + gameObject().name +
                      "': the object has no AudioSource, the hook attaches silently");
}

void Grapplinghook::GivePer() { perm = true; }

void Grapplinghook::Update() {
  if (perm && !Fired) Fired = true;

  if (Fired && !hooked) {
    eng::Transform& hook = Hook->transform();
    float step = eng::Time::deltaTime() * HookTravelSpeed;
    if (const eng::Collider* met = HookableAlong(hook.position(), hook.forward(), step)) {
      hooked = true;
      HookedObject = &met->gameObject();
    }
    hook.SetPosition(hook.position() + hook.forward() * step);
    CurrentDistance = eng::Distance(transform().position(), hook.position());
  }

  if (CurrentDistance >= maxDistance) ReturnHook();

  if (hooked && Fired) {
    Pull();
  } else {
    Hook->transform().SetParent(&HookHolder->transform(), true);
    Body().useGravity = true;
  }

  IsObjectnearby();
}

// The hook's ball swept along this frame's flight: at a low frame rate it moves a metre or more
// a frame and would jump over a lamp post's head or a mast between two overlap tests, though the
// reticle showed it in range. A hookable thing met first catches it, as its trigger would, and
// `length` becomes the way to it.
const eng::Collider* Grapplinghook::HookableAlong(const eng::Vec3& from, const eng::Vec3& dir, float& length) const {
  if (length <= 0) return nullptr;
  const auto* ball = Hook->GetComponent<eng::SphereCollider>();
  float radius = ball ? ball->radius : 0.3f;
  eng::RaycastHit hit;
  if (!eng::Physics::SphereCast(&gameObject(), from, radius, dir, hit, length, eng::kDefaultRaycastLayers,
                                eng::QueryTriggerInteraction::Collide))
    return nullptr;
  if (!hit.collider || !hit.collider->gameObject().CompareTag("Hookable")) return nullptr;
  length = hit.distance;  // the hook stops where it meets it
  return hit.collider;
}

void Grapplinghook::GivePerOrLetGo() {
  if (Fired) ReturnHook();
  else GivePer();
}

// How far the hero may move this step along the pull before his body meets something solid:
// a ball at his knees and one at his head are swept along it (the rope never drags him into a
// wall, a roof's side or a car).
float Grapplinghook::RoomAlong(const eng::Vec3& from, const eng::Vec3& dir, float length) const {
  float room = length;
  for (float up : {kBodyRadius + 0.15f, kBodyHeight - kBodyRadius}) {
    eng::RaycastHit hit;
    if (eng::Physics::SphereCast(&gameObject(), from + eng::Vec3{0, up, 0}, kBodyRadius, dir, hit, length))
      room = std::min(room, hit.distance);
  }
  return room;
}

void Grapplinghook::Pull() {
  eng::Transform& hook = Hook->transform();
  hook.SetParent(&HookedObject->transform(), true);

  eng::Transform& self = transform();
  eng::Vec3 from = self.position();
  eng::Vec3 to = eng::MoveTowards(from, hook.position(), eng::Time::deltaTime() * PlayerTravelSpeed);
  eng::Vec3 step = to - from;
  float length = step.Length();
  bool blocked = false;
  if (length > 1e-5f) {
    float room = RoomAlong(from, step / length, length + kSkin);
    blocked = room < length + kSkin;
    if (blocked) to = from + step / length * std::max(0.0f, room - kSkin);
  }
  self.SetPosition(to);
  float d = eng::Distance(self.position(), hook.position());

  Body().useGravity = false;
  if (!ishookedsound) {
    if (audioSource) audioSource->PlayOneShot(hooksound, kHookSoundVolume);
    ishookedsound = true;
  }
  anim->SetBool("isSwing", true);

  rope::Draw(*Hook, HookIniale->transform().position(), hook.position());

  if (d < kReleaseDistance || objectNearby || blocked) {
    anim->SetBool("isSwing", false);
    eng::Vec3 hookPoint = hook.position();
    ReturnHook();
    Arrive(hookPoint, step);
  }
}

// The pull is over: at a roof edge or a ledge within reach the hero climbs onto its top (the
// first walkable spot with room to stand just beyond the hook point); anywhere else he keeps
// no speed from the pull and drops, gravity on again, to land on his feet.
void Grapplinghook::Arrive(const eng::Vec3& hookPoint, const eng::Vec3& pullStep) {
  eng::Transform& self = transform();
  eng::Rigidbody& body = Body();
  body.SetVelocity(eng::Vec3::Zero());
  eng::Vec3 inward = eng::Flat(pullStep).Normalized();
  if (inward == eng::Vec3::Zero()) inward = eng::Flat(self.forward()).Normalized();
  float feet = self.position().y;
  for (float ahead : {0.9f, 1.5f, 2.2f}) {
    eng::Vec3 above = hookPoint + inward * ahead + eng::Vec3{0, kClimbReach, 0};
    eng::RaycastHit top;
    if (!eng::Physics::RaycastPast(&gameObject(), above, {0, -1, 0}, top, 2 * kClimbReach)) continue;
    bool ledge = top.normal.y > 0.7f && top.point.y > feet - 0.3f && top.point.y < feet + kClimbReach;
    if (!ledge || eng::Physics::CapsuleBlocked(&gameObject(), top.point + eng::Vec3{0, 0.1f, 0}, kBodyRadius,
                                               kBodyHeight - 0.1f))
      continue;
    self.SetPosition(top.point + eng::Vec3{0, 0.05f, 0});
    return;
  }
}

void Grapplinghook::ReturnHook() {
  const eng::Transform& holder = HookHolder->transform();
  Hook->transform().SetPositionAndRotation(holder.position(), holder.rotation());
  Fired = false;
  hooked = false;
  perm = false;
  ishookedsound = false;
  objectNearby = false;
  rope::Clear(*Hook);
  anim->SetBool("isSwing", false);
}

void Grapplinghook::IsObjectnearby() {
  const eng::Transform& probe = playerorigin->transform();
  if (eng::Physics::Raycast(probe.position(), probe.forward(), kProbeLength) && hooked) {
    ReturnHook();
    objectNearby = true;
    eng::Log::Info("object is nearby");
  }
}

eng::Rigidbody& Grapplinghook::Body() const {
  auto* body = gameObject().GetComponent<eng::Rigidbody>();
  if (!body) throw eng::MissingReferenceError("object '" + gameObject().name + "' has no Rigidbody to pull");
  return *body;
}

}  // namespace game
