// Scene-data registration and the methods every renderer shares.
#include "engine/render/Renderer.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(Renderer, "Renderer") { c.Field("material", &Renderer::sharedMaterial_); }

bool Renderer::isVisible() {
  long long frame = Time::frameCount();
  // An answer worked out before the frame's pass holds only until that pass runs: asked early in
  // frame 7 it is reused, then worked out once more after the pass of frame 7.
  if (visibleFrame_ != frame || (visibleBeforePass_ && RenderSystem::LastPassFrame() == frame)) {
    Scene* s = gameObject().scene();
    RenderSystem* rs = s ? s->GetSystem<RenderSystem>() : nullptr;
    visible_ = rs && rs->ComputeVisible(*this);
    visibleFrame_ = frame;
    visibleBeforePass_ = RenderSystem::LastPassFrame() != frame;
  }
  return visible_;
}

Material& Renderer::material() {
  if (!instanced_) {
    // The clone replaces the shared pointer itself, so sharedMaterial() also returns this instance
    // until SetSharedMaterial() clears the flag.
    sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : std::make_shared<Material>();
    instanced_ = true;
  }
  return *sharedMaterial_;
}

}  // namespace eng
