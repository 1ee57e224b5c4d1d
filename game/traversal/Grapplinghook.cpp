#include "game/traversal/Grapplinghook.h"

#include <algorithm>
#include <cmath>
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

// A reference that is already set wins over the name lookup. When no descendant bears the name the
// reference ends up null, which Awake then reports.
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

// Records the wish for the next Update. A call made while the hook is out is not queued, because
// ReturnHook clears perm.
void Grapplinghook::GivePer() { perm = true; }

void Grapplinghook::Update() {
  if (perm && !Fired) Fired = true;

  if (Fired && !hooked) {
    HeadForAimPoint();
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
    ComeHomeToLauncher();
    Body().useGravity = true;
  }

  IsObjectnearby();
}

// The hook's ball swept along this frame's flight: at a low frame rate it moves a metre or more
// a frame and would jump over a lamp post's head or a mast between two overlap tests, though the
// reticle showed it in range. The hook flies through everything else (its trigger only reports
// what it touches), so the sweep passes through the lamp's pole, a car or a street's trigger
// volumes beside the target; the first hookable thing met catches it, as its trigger would, and
// `length` becomes the way to it.
const eng::Collider* Grapplinghook::HookableAlong(const eng::Vec3& from, const eng::Vec3& dir, float& length) const {
  if (length <= 0) return nullptr;
  const auto* ball = Hook->GetComponent<eng::SphereCollider>();
  float radius = ball ? ball->radius : 0.3f;
  const eng::GameObject* hero = &gameObject();
  auto catchable = [hero](const eng::Collider& c) { return c.gameObject().CompareTag("Hookable") && !c.IsPartOf(hero); };
  eng::RaycastHit hit;
  if (!eng::Physics::SphereCast(from, radius, dir, hit, length, catchable, eng::kDefaultRaycastLayers,
                                eng::QueryTriggerInteraction::Collide))
    return nullptr;
  length = hit.distance;  // the hook stops where it meets it
  return hit.collider;
}

void Grapplinghook::GivePerOrLetGo() {
  if (Fired) ReturnHook();
  else GivePer();
}

// How far the hero may move this step along the pull before his body meets something solid:
// a ball at his knees and one at his head are swept along it (the rope never drags him into a
// wall, a roof's side or a car). `face`, when given, gets the normal of what stops him first.
float Grapplinghook::RoomAlong(const eng::Vec3& from, const eng::Vec3& dir, float length, eng::Vec3* face) const {
  float room = length;
  for (float up : {kBodyRadius + 0.15f, kBodyHeight - kBodyRadius}) {
    eng::RaycastHit hit;
    if (eng::Physics::SphereCast(&gameObject(), from + eng::Vec3{0, up, 0}, kBodyRadius, dir, hit, length) &&
        hit.distance < room) {
      room = hit.distance;
      if (face) *face = hit.normal;
    }
  }
  return room;
}

// Where this step of the pull takes the hero. Against a steep face (the wall of the building he
// is drawn up, a container he stands beside) he slides along it, a skin's width off it, the part
// of the step into it taken away, as a rope drawing him up a facade would; only what he cannot
// slide along (an awning or a ceiling above, a corner) stops him, and `blocked` ends the pull.
eng::Vec3 Grapplinghook::PullStep(const eng::Vec3& from, const eng::Vec3& step, bool& blocked) const {
  blocked = false;
  float length = step.Length();
  if (length <= 1e-5f) return from + step;
  eng::Vec3 face;
  float room = RoomAlong(from, step / length, length + kSkin, &face);
  if (room >= length + kSkin) return from + step;
  if (std::fabs(face.y) < kSteepFace) {
    eng::Vec3 off = from + face * kSkin;
    eng::Vec3 slide = step - face * std::min(0.0f, eng::Dot(step, face));
    float slideLength = slide.Length();
    if (slideLength > 1e-5f && RoomAlong(off, slide / slideLength, slideLength + kSkin) >= slideLength + kSkin)
      return off + slide;
  }
  blocked = true;
  return from + step / length * std::max(0.0f, room - kSkin);
}

void Grapplinghook::Pull() {
  eng::Transform& hook = Hook->transform();
  hook.SetParent(&HookedObject->transform(), true);

  eng::Transform& self = transform();
  eng::Vec3 from = self.position();
  eng::Vec3 to = eng::MoveTowards(from, hook.position(), eng::Time::deltaTime() * PlayerTravelSpeed);
  eng::Vec3 step = to - from;
  bool blocked = false;
  self.SetPosition(PullStep(from, step, blocked));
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

// The hook rests in the launcher and flies as its child, turning with it. A hook that was riding
// on the object it caught comes back under the launcher one step after ReturnHook put it there:
// in between, the hero may have fallen or turned and the reticle turned the launcher, so it takes
// the launcher's pose again rather than keeping that step's offset as a crooked seat (the next
// shot would fly off the reticle's line by the same angle).
void Grapplinghook::ComeHomeToLauncher() {
  eng::Transform& hook = Hook->transform();
  eng::Transform& holder = HookHolder->transform();
  if (hook.parent() == &holder) return;
  hook.SetParent(&holder, true);
  if (!Fired) hook.SetPositionAndRotation(holder.position(), holder.rotation());
}

// The flying hook is the launcher's child: turning the launcher onto the aim point swings the
// hook back onto the line from the launcher to that point, heading along it.
void Grapplinghook::HeadForAimPoint() {
  if (!aimed_) return;
  if (Hook->transform().parent() != &HookHolder->transform()) return;  // knocked off a catch: flies on as it was
  TurnLauncherTo(aimPoint_);
}

void Grapplinghook::AimAt(const eng::Vec3& point) {
  aimPoint_ = point;
  aimed_ = true;
  TurnLauncherTo(point);
}

void Grapplinghook::TurnLauncherTo(const eng::Vec3& point) {
  eng::Transform& launcher = HookHolder->transform();
  eng::Vec3 dir = point - launcher.position();
  if (dir.SqrLength() > 1e-4f) launcher.SetRotation(eng::Quat::LookRotation(dir.Normalized()));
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
  // Only something solid ends a pull: the street's trigger volumes (traffic waypoints, a car's door
  // handle, pickups) stand everywhere around the hero and would cut every pull short.
  if (hooked && eng::Physics::Raycast(probe.position(), probe.forward(), kProbeLength, eng::kDefaultRaycastLayers,
                                      eng::QueryTriggerInteraction::Ignore)) {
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
