/*
 * Schedules the object's destruction once, in Start, so a `lifetime` changed later has no effect;
 * zero or less schedules nothing and leaves removal to RemoveDecal.
 */
#include "packages/character/DecalRemover.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(DecalRemover, "DecalRemover") {
  c.Field("lifetime", &DecalRemover::lifetime);
  c.Handler("RemoveDecal", &DecalRemover::RemoveDecal);
}

void DecalRemover::Start() {
  if (lifetime > 0) Destroy(&gameObject(), lifetime);
}

void DecalRemover::RemoveDecal() { Destroy(&gameObject()); }

}  // namespace character
