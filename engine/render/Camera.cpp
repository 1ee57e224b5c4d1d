/*
 * Turns the camera's pose and lens fields into view and projection matrices, and derives the
 * culling frustum and screen points from their product. The size of the target texture, or of the
 * screen, sets the aspect and so affects all of these except the view matrix.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"

ENG_ENUM_NAMES(eng::CameraClear, "a clear mode", {eng::CameraClear::Sky, "Sky"},
               {eng::CameraClear::SolidColor, "SolidColor"}, {eng::CameraClear::DepthOnly, "DepthOnly"});

namespace eng {

ENG_REGISTER_COMPONENT(Camera, "Camera") {
  c.Field("fieldOfView", &Camera::fieldOfView);
  c.Field("nearClipPlane", &Camera::nearClipPlane);
  c.Field("farClipPlane", &Camera::farClipPlane);
  c.Field("depth", &Camera::depth);
  c.Field("backgroundColor", &Camera::backgroundColor);
  c.Field("clearFlags", &Camera::clearFlags);
}

Camera* Camera::main() {
  Engine* e = Engine::TryGet();
  Scene* s = e ? e->activeScene() : nullptr;
  if (!s) return nullptr;
  // A tagged object whose camera is missing or inactive is passed over, and the search goes on.
  for (GameObject* g : s->FindGameObjectsWithTag("MainCamera"))
    if (Camera* c = g->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
  return s->FindObjectOfType<Camera>();
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }
float Camera::aspect() const {
  // The minimum of 1 avoids a division by zero when the target has no height.
  return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The pose is built with unit scale, so scaling the object does not distort the view.
  return Mat4::Scale({1, 1, -1}) * Mat4::TRS(t.position(), t.rotation(), {1, 1, 1}).Inverse();
}

Mat4 Camera::projectionMatrix() const { return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

Frustum Camera::frustum() const {
  // The key must hold every input of both matrices; one left out would let a stale frustum be
  // returned.
  FrustumKey key{&transform(), transform().changeCount(), fieldOfView, nearClipPlane, farClipPlane, aspect()};
  if (!frustumKept_ || !(key == frustumKey_)) {
    frustum_ = Frustum::FromMatrix(projectionMatrix() * worldToCameraMatrix());
    frustumKey_ = key;
    frustumKept_ = true;
  }
  return frustum_;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
  Mat4 vp = projectionMatrix() * worldToCameraMatrix();
  float x = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
  float y = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
  float w = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
  // A point level with the camera would divide by zero. Points behind it keep a negative w, so
  // callers must check z before using x and y.
  if (std::fabs(w) < 1e-6f) w = 1e-6f;
  // Maps -1..1 to pixels with y flipped: at 1920 x 1080, x/w = y/w = 0.5 gives (1440, 270).
  return {(x / w * 0.5f + 0.5f) * pixelWidth(), (0.5f - y / w * 0.5f) * pixelHeight(), w};
}

}  // namespace eng
