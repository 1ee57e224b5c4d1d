#include "packages/character/Respawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "packages/character/EventHandler.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(Respawner, "Respawner") { c.Field("delay", &Respawner::delay); }

void Respawner::Awake() { RecordPose(); }

void Respawner::RecordPose() {
  position_ = transform().position();
  rotation_ = transform().rotation();
}

void Respawner::OnEnable() { pending_.Kill(); }  // back by other means: nothing left to do

void Respawner::OnDisable() {
  // Only a switched-off object comes back: not a disabled respawner, not an object whose
  // parent went inactive (reactivating it would not show it), not one being destroyed (the
  // engine kills this component's delayed calls right after this callback).
  if (gameObject().activeSelf()) return;
  pending_.Kill();
  pending_ = Tween::DelayedCall(*this, delay > 0 ? delay : 0.0f, [this] { ComeBack(); });
}

void Respawner::ComeBack() {
  GameObject& self = gameObject();
  transform().SetPositionAndRotation(position_, rotation_);
  self.SetActive(true);
  if (!self.IsDestroyed() && self.activeSelf()) EventHandler::ExecuteEvent(self, events::Respawn);
}

}  // namespace character
