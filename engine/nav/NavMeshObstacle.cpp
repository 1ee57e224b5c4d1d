/*
 * Enters the obstacle into its scene's navigation system while enabled and takes it out again on
 * disable or destruction.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSystem.h"

namespace eng {

// After OnDisable or the system's own destruction system_ is null, so nothing is removed twice.
NavMeshObstacle::~NavMeshObstacle() {
  if (system_) system_->RemoveObstacle(*this);
}

void NavMeshObstacle::OnEnable() {
  Scene* s = gameObject().scene();
  if (NavMeshSystem* n = s ? s->GetSystem<NavMeshSystem>() : nullptr) n->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
  if (system_) system_->RemoveObstacle(*this);
}

ENG_REGISTER_COMPONENT(NavMeshObstacle, "NavMeshObstacle") {
  c.Field("radius", &NavMeshObstacle::radius);
  c.Field("height", &NavMeshObstacle::height);
}

}  // namespace eng
