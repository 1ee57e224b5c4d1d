/*
 * Registers the modifier under its name, with both fields open to the registry.
 */
#include "engine/nav/NavMeshModifier.h"

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(NavMeshModifier, "NavMeshModifier") {
  c.Field("walkable", &NavMeshModifier::walkable);
  c.Field("area", &NavMeshModifier::area);
}

}  // namespace eng
