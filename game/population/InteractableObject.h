#pragma once
// A knock-about street prop (hydrant, bench, bin, bollard: objects tagged "Interactable").
// It stands still and static until the hero's car hits it: Interact() makes it a loose physics
// object that flies and tumbles. Once no camera sees it any more it is put back where it was
// last hit, still and static again, and the component switches itself off until the next hit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class InteractableObject : public eng::Component {
 public:
  eng::Vec3 position;                          // world position of the prop when it was last hit
  eng::Quat rotation = eng::Quat::Identity();  // world rotation when it was last hit
  bool isInteract = false;                     // true while the prop is loose

  // The hero's car hit the prop (each hit).
  void Interact();
  // The prop left every camera's view: back to the recorded pose, still again.
  void ResetProp();

  void OnBecameInvisible() override { ResetProp(); }
};

}  // namespace game
