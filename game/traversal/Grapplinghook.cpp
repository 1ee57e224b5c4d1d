/*
 * Runs a shot as a small state machine held in flags. GivePer sets perm, Update turns that into
 * Fired and flies the hook, hookdetector writes hooked and HookedObject from the trigger, and Pull
 * then moves the hero until ReturnHook resets the flags. The order inside Update matters: request,
 * flight, range check, pull or rest, and the obstacle probe last. Fired and perm are static, so
 * two hooks in one scene would share a shot.
 */
#include "game/traversal/Grapplinghook.h"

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
    eng::Log::Error("Grapplinghook on object '" + gameObject().name + "': missing " + missing +
                    "; the grappling hook is switched off");
    // Update and Pull dereference these parts without checking them, so they must not run while
    // one is absent.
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
  // This comes before the range check because CurrentDistance keeps its last flight value. After a
  // shot that ran out of range, ReturnHook runs on each resting frame and would wipe a new
  // request; turned into Fired here, it gets a freshly measured distance first.
  if (perm && !Fired) Fired = true;

  if (Fired && !hooked) {
    eng::Transform& hook = Hook->transform();
    // At 50 units per second and a frame of 0.02 s the hook advances 1 unit. With a range of 30 it
    // goes back in the first frame that measures 30 or more.
    hook.SetPosition(hook.position() + hook.forward() * (eng::Time::deltaTime() * HookTravelSpeed));
    CurrentDistance = eng::Distance(transform().position(), hook.position());
  }

  if (CurrentDistance >= maxDistance) ReturnHook();

  // Both flags are needed: the trigger can set hooked with no shot out, and that alone does not
  // pull the hero.
  if (hooked && Fired) {
    Pull();
  } else {
    Hook->transform().SetParent(&HookHolder->transform(), true);
    // ReturnHook leaves gravity alone, so after a pull has ended it comes back here on the next
    // update.
    Body().useGravity = true;
  }

  IsObjectnearby();
}

void Grapplinghook::Pull() {
  eng::Transform& hook = Hook->transform();
  // Hanging the hook on the object lets it follow a moving target. HookedObject must be set
  // whenever hooked is; hookdetector writes both together.
  hook.SetParent(&HookedObject->transform(), true);

  eng::Transform& self = transform();
  self.SetPosition(eng::MoveTowards(self.position(), hook.position(), eng::Time::deltaTime() * PlayerTravelSpeed));
  // Measured after the step: at 10 units per second and 0.02 s, a hero 2.1 units away moves 0.2,
  // ends at 1.9 and lets go in this same frame.
  float d = eng::Distance(self.position(), hook.position());

  Body().useGravity = false;
  if (!ishookedsound) {
    if (audioSource) audioSource->PlayOneShot(hooksound, kHookSoundVolume);
    ishookedsound = true;
  }
  anim->SetBool("isSwing", true);

  rope::Draw(*Hook, HookIniale->transform().position(), hook.position());

  if (d < kReleaseDistance || objectNearby) {
    anim->SetBool("isSwing", false);
    ReturnHook();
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
    // Set after ReturnHook, which clears this flag; in the other order the result would be lost.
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
