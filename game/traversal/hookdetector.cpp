#include "game/traversal/hookdetector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/traversal/Grapplinghook.h"

namespace game {

ENG_REGISTER_COMPONENT(hookdetector, "hookdetector") { c.Field("Player", &hookdetector::Player); }

// Left unset, the hero is the object above the hook that carries a Grapplinghook (the hook
// rides on other objects later, so this is settled while it still sits in the launcher). The
// first frame looks again for a hook copied onto a hero before its Grapplinghook was added.
void hookdetector::Awake() { FindPlayer(); }
void hookdetector::Start() { FindPlayer(); }

void hookdetector::FindPlayer() {
  if (Player) return;
  if (auto* owner = gameObject().GetComponentInParent<Grapplinghook>()) Player = &owner->gameObject();
}

void hookdetector::OnTriggerEnter(eng::Collider& other) {
  bool hookable = other.gameObject().CompareTag("Hookable");
  auto* hook = Player->GetComponent<Grapplinghook>();
  if (!hook) throw eng::MissingReferenceError("object '" + Player->name + "' has no Grapplinghook", &Player);
  if (hookable) {
    hook->hooked = true;
    hook->HookedObject = &other.gameObject();
  } else {
    hook->hooked = false;
  }
}

}  // namespace game
