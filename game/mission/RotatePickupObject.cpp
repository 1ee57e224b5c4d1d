/*
 * Starts one endless rotation tween at Start and kills the object's tweens in OnDestroy, so that
 * none keeps turning a transform that is gone.
 */
#include "game/mission/RotatePickupObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Tween.h"

namespace game {

void RotatePickupObject::Start() { eng::Tween::RotateForever(transform(), eng::Vec3::Up(), time); }

void RotatePickupObject::OnDestroy() { eng::Tween::KillAll(gameObject()); }

ENG_REGISTER_COMPONENT(RotatePickupObject, "RotatePickupObject") { c.Field("time", &RotatePickupObject::time); }

}  // namespace game
