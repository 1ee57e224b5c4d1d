/*
 * Turns a static prop into a loose rigid body and back again. Interact() records the pose and adds
 * the body, ResetProp() undoes both, and `isInteract` tells the second whether there is anything
 * to undo.
 */
#include "game/population/InteractableObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
// The prop as a whole is one static object: its parts carry the mark with it.
void SetStaticMark(eng::GameObject& o, bool on) {
  o.SetStatic(on);
  for (eng::Transform* child : o.transform().children()) SetStaticMark(child->gameObject(), on);
}
}  // namespace

void InteractableObject::Interact() {
  eng::GameObject& prop = gameObject();
  SetStaticMark(prop, false);
  // Recorded on each call, so a hit on a prop that is already loose replaces the pose with the
  // place it has reached.
  position = transform().position();
  rotation = transform().rotation();
  // A repeated hit keeps the body already there, along with its motion.
  if (!prop.GetComponent<eng::Rigidbody>()) prop.AddComponent<eng::Rigidbody>();
  isInteract = true;
}

void InteractableObject::ResetProp() {
  if (isInteract) {
    isInteract = false;
    eng::GameObject& prop = gameObject();
    // The body goes at once, before the pose is written, so physics no longer has a hold on the
    // prop when it is put back.
    if (auto* body = prop.GetComponent<eng::Rigidbody>()) prop.scene()->DestroyImmediate(*body);
    transform().SetPositionAndRotation(position, rotation);
    SetStaticMark(prop, true);
  }
  SetEnabled(false);
}

ENG_REGISTER_COMPONENT(InteractableObject, "InteractableObject") {
  c.Field("position", &InteractableObject::position);
  c.Field("rotation", &InteractableObject::rotation);
  c.Field("isInteract", &InteractableObject::isInteract);
  c.Handler("Interact", &InteractableObject::Interact);
}

}  // namespace game
