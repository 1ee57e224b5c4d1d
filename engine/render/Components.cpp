// Scene-data registration and the small methods of the drawing components.
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/EnumNames.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

ENG_ENUM_NAMES(eng::LightType, {eng::LightType::Directional, "Directional"}, {eng::LightType::Point, "Point"});
ENG_ENUM_NAMES(eng::CameraClear, {eng::CameraClear::Sky, "Sky"}, {eng::CameraClear::SolidColor, "SolidColor"},
               {eng::CameraClear::DepthOnly, "DepthOnly"});

namespace eng {

// The derived renderers below take in this field through Base<Renderer>.
ENG_REGISTER_COMPONENT(Renderer, "Renderer") { c.Field("material", &Renderer::sharedMaterial_); }
ENG_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer") {
  c.Base<Renderer>();
  c.Field("mesh", &MeshRenderer::mesh);
}
// A record, not a component: it describes the elements of SkinnedMeshRenderer's `parts`.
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
ENG_REGISTER_COMPONENT(Camera, "Camera") {
  c.Field("fieldOfView", &Camera::fieldOfView);
  c.Field("nearClipPlane", &Camera::nearClipPlane);
  c.Field("farClipPlane", &Camera::farClipPlane);
  c.Field("depth", &Camera::depth);
  c.Field("backgroundColor", &Camera::backgroundColor);
  c.Field("clearFlags", &Camera::clearFlags);
}
ENG_REGISTER_COMPONENT(Light, "Light") {
  // The scene-data key differs from the member's name; data must say "lightType".
  c.Field("lightType", &Light::type);
  c.Field("color", &Light::color);
  c.Field("intensity", &Light::intensity);
  c.Field("range", &Light::range);
  c.Field("shadows", &Light::shadows);
}
ENG_REGISTER_COMPONENT(RenderSettings, "RenderSettings") {
  c.Field("ambientSkyColor", &RenderSettings::ambientSkyColor);
  c.Field("ambientGroundColor", &RenderSettings::ambientGroundColor);
  c.Field("fog", &RenderSettings::fog);
  c.Field("fogColor", &RenderSettings::fogColor);
  c.Field("fogStartDistance", &RenderSettings::fogStartDistance);
  c.Field("fogEndDistance", &RenderSettings::fogEndDistance);
  c.Field("skyZenithColor", &RenderSettings::skyZenithColor);
  c.Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
}

// Renderers ------------------------------------------------------------------------------------

bool Renderer::isVisible() {
  long long frame = Time::frameCount();
  // The answer is kept for the frame, but one computed before the frame's render pass is computed
  // again once that pass has run. Asked in frame 10 before the pass, it is computed; asked after,
  // it is computed once more and then reused until frame 11.
  if (visibleFrame_ != frame || (visibleBeforePass_ && RenderSystem::LastPassFrame() == frame)) {
    Scene* s = gameObject().scene();
    RenderSystem* rs = s ? s->GetSystem<RenderSystem>() : nullptr;
    // Without a scene or render system nothing is visible.
    visible_ = rs && rs->ComputeVisible(*this);
    visibleFrame_ = frame;
    // Must be noted at computing time, since it tells later calls whether this answer predates the
    // pass.
    visibleBeforePass_ = RenderSystem::LastPassFrame() != frame;
  }
  return visible_;
}

Material& Renderer::material() {
  // The first call swaps the shared material for a private copy, so edits through the reference
  // leave other renderers alone. Later calls return the same copy. Without a material a default
  // one is made.
  if (!instanced_) {
    sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : std::make_shared<Material>();
    instanced_ = true;
  }
  return *sharedMaterial_;
}

std::shared_ptr<Mesh> MeshRenderer::sharedMesh() {
  // The lookup runs only when the name has changed, and the name is recorded even if the lookup
  // fails, so a bad name is logged once and not on each call. The "(code)" marker turns the lookup
  // off and keeps the current mesh_.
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
  // The cast is needed because sharedMesh() may refresh the cached mesh.
  std::shared_ptr<Mesh> m = const_cast<MeshRenderer*>(this)->sharedMesh();
  Bounds local = m ? m->bounds() : Bounds{};
  return local.Transformed(transform().localToWorldMatrix());
}

Mat4 SkinnedMeshRenderer::PartMatrix(const SkinnedPart& p) const {
  const Transform& bone = p.bone ? p.bone->transform() : transform();
  // Applied right to left: the mesh is scaled by size, moved by offset in the bone's space, then
  // placed in the world by the bone. A part without a bone follows this renderer's object.
  return bone.localToWorldMatrix() * Mat4::TRS(p.offset, Quat::Identity(), p.size);
}

Bounds SkinnedMeshRenderer::worldBounds() const {
  Bounds out;
  // Tracks whether a box has been taken yet; merging into the default Bounds could stretch the
  // result to include it.
  bool first = true;
  for (const SkinnedPart& p : parts) {
    std::shared_ptr<Mesh> m = Mesh::Named(p.mesh);
    if (!m) continue;
    Bounds b = m->bounds().Transformed(PartMatrix(p));
    if (first) out = b; else out.Encapsulate(b);
    first = false;
  }
  // With no part that has a mesh, the bounds shrink to a point at the object.
  if (first) { Vec3 c = transform().position(); out = {c, c}; }
  return out;
}

// An index out of range is ignored here, and GetPosition answers it with a zero vector.
void LineRenderer::SetPosition(int i, const Vec3& p) {
  if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}
Vec3 LineRenderer::GetPosition(int i) const {
  return (i >= 0 && i < positionCount()) ? positions[static_cast<size_t>(i)] : Vec3{};
}
// The index is not checked, so callers must keep it below positions.size().
Vec3 LineRenderer::WorldPoint(size_t i) const {
  return useWorldSpace ? positions[i] : transform().TransformPoint(positions[i]);
}

Bounds LineRenderer::worldBounds() const {
  if (positions.empty()) { Vec3 c = transform().position(); return {c, c}; }
  Bounds b{WorldPoint(0), WorldPoint(0)};
  for (size_t i = 1; i < positions.size(); ++i) b.Encapsulate({WorldPoint(i), WorldPoint(i)});
  // Half the width is added on every axis because the line may run in any direction: width 0.2
  // grows the box by 0.1 on each side.
  Vec3 pad{width * 0.5f, width * 0.5f, width * 0.5f};
  return {b.min - pad, b.max + pad};
}

// Cameras ----------------------------------------------------------------------------------------

Camera* Camera::main() {
  // TryGet may give no engine, in which case there is no main camera.
  Engine* e = Engine::TryGet();
  Scene* s = e ? e->activeScene() : nullptr;
  if (!s) return nullptr;
  for (GameObject* g : s->FindGameObjectsWithTag("MainCamera"))
    if (Camera* c = g->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
  return s->FindObjectOfType<Camera>();
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight())); }

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The z flip comes after the inverse pose, so it acts in camera space and leaves the world axes
  // alone.
  return Mat4::Scale({1, 1, -1}) * Mat4::TRS(t.position(), t.rotation(), {1, 1, 1}).Inverse();
}

Mat4 Camera::projectionMatrix() const { return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

// Both matrices are rebuilt on each call, so the result follows the current pose, fields and
// target size.
Frustum Camera::frustum() const { return Frustum::FromMatrix(projectionMatrix() * worldToCameraMatrix()); }

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
  Mat4 vp = projectionMatrix() * worldToCameraMatrix();
  float x = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
  float y = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
  float w = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
  // Keeps the divisions below finite for a point in the camera's own plane.
  if (std::fabs(w) < 1e-6f) w = 1e-6f;
  return {(x / w * 0.5f + 0.5f) * pixelWidth(), (0.5f - y / w * 0.5f) * pixelHeight(), w};
}

// Takes the planes from the clip-space rule -w <= x, y, z <= w. For x, row 3 plus row 0 gives the
// left plane and row 3 minus row 0 the right. The order is left, right, bottom, top, near, far,
// with normals pointing inwards, which Test relies on.
Frustum Frustum::FromMatrix(const Mat4& m) {
  Frustum f;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      float* p = f.planes[i * 2 + s];
      float sign = s == 0 ? 1.0f : -1.0f;
      for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(i, c);
      // Dividing by the normal's length turns a plane's value at a point into a distance in world
      // units.
      float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      for (int c = 0; c < 4; ++c) p[c] /= len;
    }
  return f;
}

FrustumTest Frustum::Test(const Bounds& b) const {
  Vec3 c = b.center(), e = b.extents();
  bool inside = true;
  for (const auto& p : planes) {
    float d = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
    // The box's reach along the plane normal: normal (0.6, 0, 0.8) with extents (1, 2, 3) gives
    // 0.6 + 2.4 = 3. With the centre at d = -2, d + r = 1 and d - r = -5, so the box straddles the
    // plane.
    float r = std::fabs(p[0]) * e.x + std::fabs(p[1]) * e.y + std::fabs(p[2]) * e.z;
    // Even the corner farthest inwards is behind this plane, so the other planes need no test.
    if (d + r < 0) return FrustumTest::Outside;
    if (d - r < 0) inside = false;
  }
  // Intersects is cautious: a large box beyond a corner of the frustum may be behind no single
  // plane and still be reported so. Outside is certain.
  return inside ? FrustumTest::Inside : FrustumTest::Intersects;
}

}  // namespace eng
