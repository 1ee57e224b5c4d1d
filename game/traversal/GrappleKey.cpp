/*
 * Turns a press of the configured key into a fire or let-go request to the Grapplinghook on the
 * same object.
 */
#include "game/traversal/GrappleKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/traversal/Grapplinghook.h"

namespace game {

ENG_REGISTER_COMPONENT(GrappleKey, "GrappleKey") { c.Field("key", &GrappleKey::key); }

void GrappleKey::Start() {
  // Resolved only here, so changing the name afterwards does not change the key that is polled.
  key_ = eng::KeyFromName(key);
  if (key_ == eng::Key::None)
    eng::Log::Error(DataFilePrefix("key") + "GrappleKey on object '" + gameObject().name +
                    "', field 'key': unknown key name '" + key + "'; the grapple key is off");
}

void GrappleKey::Update() {
  if (key_ == eng::Key::None || !eng::Input::GetKeyDown(key_)) return;
  // Looked up on each press, so a missing hook throws only when the key goes down.
  auto* hook = gameObject().GetComponent<Grapplinghook>();
  if (!hook) throw eng::MissingReferenceError("object '" + gameObject().name + "' has no Grapplinghook to fire");
  hook->GivePerOrLetGo();
}

}  // namespace game
