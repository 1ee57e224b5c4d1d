#pragma once
// A character built of rigid parts: each part is a shape placed on a bone (a child object that
// the animator moves), all drawn with this renderer's material and culled as one.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace eng {

struct SkinnedPart {
  Ref<GameObject> bone;
  std::string mesh = "box";
  Vec3 offset;  // in the bone's space
  Vec3 size{1, 1, 1};
  Color tint = Color::White();  // multiplies the material colour
};

class SkinnedMeshRenderer : public Renderer {
 public:
  std::vector<SkinnedPart> parts;
  Bounds worldBounds() const override;
  Mat4 PartMatrix(const SkinnedPart& p) const;
};

}  // namespace eng
