/*
 * Gives an object one of several tints according to where it stands, so the same spot always gets
 * the same colour. Awake picks the tint through PickFor and multiplies it into the child renderers
 * whose object names are in `parts`.
 */
#include "engine/render/PaintVariant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

ENG_REGISTER_COMPONENT(PaintVariant, "PaintVariant") {
  c.Field("tints", &PaintVariant::tints);
  c.Field("parts", &PaintVariant::parts);
}

int PaintVariant::PickFor(float x, float z, int count) {
  // Whole metres, so that a copy baked at a rounded position keeps its colour.
  auto ix = static_cast<uint32_t>(static_cast<int32_t>(std::lround(x)));
  auto iz = static_cast<uint32_t>(static_cast<int32_t>(std::lround(z)));
  // Unsigned arithmetic, so overflow wraps and negative positions work. `count` must be above 0.
  uint32_t h = ix * 73856093u ^ iz * 19349663u;
  h = (h ^ (h >> 15)) * 2246822519u;
  h ^= h >> 13;
  return static_cast<int>(h % static_cast<uint32_t>(count));
}

void PaintVariant::Awake() {
  if (tints.empty()) return;
  Vec3 p = transform().position();
  const Color& tint = tints[static_cast<size_t>(PickFor(p.x, p.z, static_cast<int>(tints.size())))];
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    if (std::find(parts.begin(), parts.end(), r->gameObject().name) == parts.end()) continue;
    // material() is the renderer's own instance, so others sharing the template keep their colour.
    Color& c = r->material().color;
    c = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a);
  }
}

}  // namespace eng
