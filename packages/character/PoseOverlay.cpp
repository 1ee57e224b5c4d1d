/*
 * Keeps a per-scene list of the enabled overlays and applies them once a frame in the AimPose
 * stage. Overlays add and remove themselves in OnEnable and OnDisable, and the list order is the
 * order of application.
 */
#include "packages/character/PoseOverlay.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneStage.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"

namespace character {
using namespace eng;

namespace {

class PoseOverlaySystem : public SceneSystem {
 public:
  void LateUpdate() override {
    float dt = Time::deltaTime();
    // Loops by index because an overlay enabled during the pass may grow the vector, which would
    // invalidate iterators.
    for (size_t i = 0; i < live.size(); ++i)
      if (live[i]->isActiveAndEnabled()) live[i]->ApplyPose(dt);
  }
  std::vector<PoseOverlay*> live;
};

[[maybe_unused]] const bool kRegistered =
    RegisterSceneSystem(SceneStage::AimPose, [] { return std::make_unique<PoseOverlaySystem>(); });

PoseOverlaySystem* SystemOf(const Component& c) {
  Scene* s = c.gameObject().scene();
  return s ? s->GetSystem<PoseOverlaySystem>() : nullptr;
}

}  // namespace

void PoseOverlay::OnEnable() {
  // The search keeps an overlay from being listed, and so applied, twice a frame.
  if (auto* sys = SystemOf(*this))
    if (std::find(sys->live.begin(), sys->live.end(), this) == sys->live.end()) sys->live.push_back(this);
}

void PoseOverlay::OnDisable() {
  if (auto* sys = SystemOf(*this)) std::erase(sys->live, this);
}

}  // namespace character
