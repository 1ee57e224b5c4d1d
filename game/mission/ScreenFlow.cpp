/*
 * Holds the interface's destructor and its lookup by type within a scene.
 */
#include "game/mission/ScreenFlow.h"

#include "engine/core/Scene.h"

namespace game {

ScreenFlow::~ScreenFlow() = default;

ScreenFlow* ScreenFlow::Find(const eng::Scene& scene) { return scene.FindObjectOfType<ScreenFlow>(); }

}  // namespace game
