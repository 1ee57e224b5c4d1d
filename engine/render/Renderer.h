#pragma once
// Base of the components that put something on screen. Every renderer has world bounds and
// knows whether any enabled camera sees it; the render system tells the components of its
// object when that changes (OnBecameVisible / OnBecameInvisible).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {

class DrawGroup;

class Renderer : public Component {
 public:
  // True when at least one enabled camera's view volume holds part of the bounds. Valid from
  // the first frame on, before any visibility pass has run (it is then worked out on request).
  bool isVisible();
  virtual Bounds worldBounds() const = 0;

  // The shared material (copies of a template share it) and this renderer's own instance,
  // made on first use of material() so that changing it leaves the others alone.
  const MaterialRef& sharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(MaterialRef m) {
    sharedMaterial_ = std::move(m);
    instanced_ = false;
  }
  Material& material();

  MaterialRef sharedMaterial_;

 private:
  friend class RenderSystem;
  friend class DrawGroup;
  bool instanced_ = false;
  bool notifiedVisible_ = false;  // the state the object's components were last told
  bool visible_ = false;
  long long visibleFrame_ = -1;     // frame whose state `visible_` holds
  bool visibleBeforePass_ = false;  // `visible_` was worked out before that frame's pass
  int batch_ = -1;                  // static batch that draws it, -1 for none
  DrawGroup* group_ = nullptr;      // the draw group that draws it merged with its neighbours, if any
  int seenSlot_ = -1;               // its place in the render system's list of seen renderers
  enum class DrawKind : uint8_t { Other, Mesh, Skinned, Line };
  DrawKind drawKind_ = DrawKind::Other;  // what the render system draws it as
};

}  // namespace eng
