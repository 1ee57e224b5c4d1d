#pragma once
// On the hook object: reports every collider that enters the hook's trigger to the hero's
// Grapplinghook. A "Hookable" collider attaches the hook to its object; any other clears the
// attachment (the hook flies on from where it is).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class hookdetector : public eng::Component {
 public:
  eng::Ref<eng::GameObject> Player;  // the hero's object, carrying the Grapplinghook

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  void FindPlayer();
};

}  // namespace game
