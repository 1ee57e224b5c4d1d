#include "packages/minimap/MinimapArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "packages/minimap/MinimapAreaIndex.h"

namespace minimap {
using namespace eng;

ENG_REGISTER_COMPONENT(MinimapArea, "MinimapArea") {
  c.Field("size", &MinimapArea::size);
  c.Field("color", &MinimapArea::color);
  c.Field("order", &MinimapArea::order);
}

void MinimapArea::Awake() { MinimapAreaIndex::Get().Add(*this); }

void MinimapArea::OnDestroy() { MinimapAreaIndex::Get().Remove(*this); }

std::array<Vec2, 4> MinimapArea::Corners() const {
  const Transform& t = transform();
  Vec3 c = t.position();
  Vec3 r = t.right(), f = t.forward();
  // Flattened onto the ground: a tilted patch still covers its footprint; a scaled piece (a
  // district's wider or narrower road) covers its scaled one.
  Vec3 s = t.lossyScale();
  Vec2 x{r.x * size.x * s.x * 0.5f, r.z * size.x * s.x * 0.5f};
  Vec2 z{f.x * size.y * s.z * 0.5f, f.z * size.y * s.z * 0.5f};
  return {Vec2{c.x - x.x - z.x, c.z - x.y - z.y}, Vec2{c.x + x.x - z.x, c.z + x.y - z.y},
          Vec2{c.x + x.x + z.x, c.z + x.y + z.y}, Vec2{c.x - x.x + z.x, c.z - x.y + z.y}};
}

}  // namespace minimap
