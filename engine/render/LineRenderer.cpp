/*
 * Registers the line's fields and gives guarded access to its points and the box around them.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(LineRenderer, "LineRenderer") {
  c.Base<Renderer>();
  c.Field("positions", &LineRenderer::positions);
  c.Field("width", &LineRenderer::width);
  c.Field("color", &LineRenderer::color);
  c.Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

// An index out of range is ignored and the list does not grow, so SetPositionCount comes first.
void LineRenderer::SetPosition(int i, const Vec3& p) {
  if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}
Vec3 LineRenderer::GetPosition(int i) const {
  return (i >= 0 && i < positionCount()) ? positions[static_cast<size_t>(i)] : Vec3{};
}
// Unlike GetPosition, this does not check the index.
Vec3 LineRenderer::WorldPoint(size_t i) const {
  return useWorldSpace ? positions[i] : transform().TransformPoint(positions[i]);
}

Bounds LineRenderer::worldBounds() const {
  // Without points the box has no size and sits at the object's position.
  if (positions.empty()) {
    Vec3 c = transform().position();
    return {c, c};
  }
  Bounds b{WorldPoint(0), WorldPoint(0)};
  for (size_t i = 1; i < positions.size(); ++i) b.Encapsulate({WorldPoint(i), WorldPoint(i)});
  // The ribbon turns with the camera, so half its width may stick out along any axis.
  Vec3 pad{width * 0.5f, width * 0.5f, width * 0.5f};
  return {b.min - pad, b.max + pad};
}

}  // namespace eng
