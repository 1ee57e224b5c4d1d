#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Registry.h"
#include "engine/render/Mesh.h"

namespace eng {

ENG_REGISTER_RECORD(SkinnedPart, "SkinnedPart") {
  c.Field("bone", &SkinnedPart::bone);
  c.Field("mesh", &SkinnedPart::mesh);
  c.Field("offset", &SkinnedPart::offset);
  c.Field("size", &SkinnedPart::size);
  c.Field("tint", &SkinnedPart::tint);
}
ENG_REGISTER_COMPONENT(SkinnedMeshRenderer, "SkinnedMeshRenderer") {
  c.Base<Renderer>();
  c.Field("parts", &SkinnedMeshRenderer::parts);
}

Mat4 SkinnedMeshRenderer::PartMatrix(const SkinnedPart& p) const {
  const Transform& bone = p.bone ? p.bone->transform() : transform();
  return bone.localToWorldMatrix() * Mat4::TRS(p.offset, Quat::Identity(), p.size);
}

Bounds SkinnedMeshRenderer::worldBounds() const {
  Bounds out;
  bool first = true;
  for (const SkinnedPart& p : parts) {
    std::shared_ptr<Mesh> m = Mesh::Named(p.mesh);
    if (!m) continue;
    Bounds b = m->bounds().Transformed(PartMatrix(p));
    if (first) out = b;
    else out.Encapsulate(b);
    first = false;
  }
  if (first) {
    Vec3 c = transform().position();
    out = {c, c};
  }
  return out;
}

}  // namespace eng
