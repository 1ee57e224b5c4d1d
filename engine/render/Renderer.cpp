// Scene-data registration and the small methods of the renderers.
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(Renderer, "Renderer") { c.Field("material", &Renderer::sharedMaterial_); }
ENG_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer") {
  c.Base<Renderer>();
  c.Field("mesh", &MeshRenderer::mesh);
}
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
ENG_REGISTER_COMPONENT(LineRenderer, "LineRenderer") {
  c.Base<Renderer>();
  c.Field("positions", &LineRenderer::positions);
  c.Field("width", &LineRenderer::width);
  c.Field("color", &LineRenderer::color);
  c.Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

// Renderers ------------------------------------------------------------------------------------

bool Renderer::isVisible() {
  if (visibleFrame_ != Time::frameCount()) {
    Scene* s = gameObject().scene();
    RenderSystem* rs = s ? s->GetSystem<RenderSystem>() : nullptr;
    visible_ = rs && rs->ComputeVisible(*this);
    visibleFrame_ = Time::frameCount();
  }
  return visible_;
}

Material& Renderer::material() {
  if (!instanced_) {
    sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : std::make_shared<Material>();
    instanced_ = true;
  }
  return *sharedMaterial_;
}

std::shared_ptr<Mesh> MeshRenderer::sharedMesh() {
  if (meshName_ != mesh && meshName_ != "(code)") {
    mesh_ = Mesh::Named(mesh);
    meshName_ = mesh;
    if (!mesh_)
      Log::Error(gameObject().Path() + ": MeshRenderer.mesh '" + mesh +
                 "' is not a built-in shape (box, plane, quad, cylinder, sphere, capsule); nothing is drawn");
  }
  return mesh_;
}

Bounds MeshRenderer::worldBounds() const {
  std::shared_ptr<Mesh> m = const_cast<MeshRenderer*>(this)->sharedMesh();
  Bounds local = m ? m->bounds() : Bounds{};
  return local.Transformed(transform().localToWorldMatrix());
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
    if (first) out = b; else out.Encapsulate(b);
    first = false;
  }
  if (first) { Vec3 c = transform().position(); out = {c, c}; }
  return out;
}

void LineRenderer::SetPosition(int i, const Vec3& p) {
  if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}
Vec3 LineRenderer::GetPosition(int i) const {
  return (i >= 0 && i < positionCount()) ? positions[static_cast<size_t>(i)] : Vec3{};
}
Vec3 LineRenderer::WorldPoint(size_t i) const {
  return useWorldSpace ? positions[i] : transform().TransformPoint(positions[i]);
}

Bounds LineRenderer::worldBounds() const {
  if (positions.empty()) { Vec3 c = transform().position(); return {c, c}; }
  Bounds b{WorldPoint(0), WorldPoint(0)};
  for (size_t i = 1; i < positions.size(); ++i) b.Encapsulate({WorldPoint(i), WorldPoint(i)});
  Vec3 pad{width * 0.5f, width * 0.5f, width * 0.5f};
  return {b.min - pad, b.max + pad};
}

}  // namespace eng
