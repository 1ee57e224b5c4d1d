#include "engine/render/PointLightPick.h"

#include "engine/core/Bounds.h"

namespace eng {

PointLightPick PickPointLights(const std::vector<PointLightSource>& lights, const Vec3& eye, const Frustum& view,
                               float reach) {
  PointLightPick pick;
  float key[kMaxPointLights] = {};
  for (size_t i = 0; i < lights.size(); ++i) {
    const PointLightSource& l = lights[i];
    float k = Distance(l.position, eye) - l.range;  // below 0: the camera stands in the pool
    if (k > reach) continue;
    if (pick.count == kMaxPointLights && k >= key[kMaxPointLights - 1]) continue;
    if (view.Test(Bounds::FromCenterSize(l.position, Vec3::One() * (2 * l.range))) == FrustumTest::Outside) continue;
    // Insert in order; when full, the farthest falls off the end.
    int at = pick.count < kMaxPointLights ? pick.count++ : kMaxPointLights - 1;
    for (; at > 0 && key[at - 1] > k; --at) {
      key[at] = key[at - 1];
      pick.index[at] = pick.index[at - 1];
    }
    key[at] = k;
    pick.index[at] = static_cast<int>(i);
  }
  return pick;
}

}  // namespace eng
