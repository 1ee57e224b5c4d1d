#pragma once
// Components that put something on screen. Every renderer has world bounds and knows whether
// any enabled camera sees it; the render system tells the components of its object when that
// changes (OnBecameVisible / OnBecameInvisible).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {

class Renderer : public Component {
 public:
  // True when at least one enabled camera's view volume holds part of the bounds. Valid from
  // the first frame on, before any visibility pass has run (it is then worked out on request).
  bool isVisible();
  virtual Bounds worldBounds() const = 0;

  // The shared material (copies of a template share it) and this renderer's own instance,
  // made on first use of material() so that changing it leaves the others alone.
  const MaterialRef& sharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(MaterialRef m) { sharedMaterial_ = std::move(m); instanced_ = false; }
  Material& material();

  MaterialRef sharedMaterial_;

 private:
  friend class RenderSystem;
  bool instanced_ = false;
  bool notifiedVisible_ = false;  // the state the object's components were last told
  bool visible_ = false;
  long long visibleFrame_ = -1;   // frame whose state `visible_` holds
  bool visibleBeforePass_ = false;  // `visible_` was worked out before that frame's pass
  int batch_ = -1;                // static batch that draws it, -1 for none
};

class MeshRenderer : public Renderer {
 public:
  std::string mesh = "box";  // a built-in shape name
  bool castShadows = true;   // drawn into the sun's shadow blob (ground contact darkening)

  std::shared_ptr<Mesh> sharedMesh();
  void SetMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); meshName_ = "(code)"; }
  Bounds worldBounds() const override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::string meshName_;
};

// A character built of rigid parts: each part is a shape placed on a bone (a child object that
// the animator moves), all drawn with this renderer's material and culled as one.
struct SkinnedPart {
  Ref<GameObject> bone;
  std::string mesh = "box";
  Vec3 offset;                 // in the bone's space
  Vec3 size{1, 1, 1};
  Color tint = Color::White();  // multiplies the material colour
};

class SkinnedMeshRenderer : public Renderer {
 public:
  std::vector<SkinnedPart> parts;
  Bounds worldBounds() const override;
  Mat4 PartMatrix(const SkinnedPart& p) const;
};

// A polyline in world coordinates drawn as a flat ribbon facing the camera.
class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  float width = 0.1f;     // world units
  Color color = Color::White();
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(0, n))); }
  void SetPosition(int i, const Vec3& p);
  Vec3 GetPosition(int i) const;
  Vec3 WorldPoint(size_t i) const;
  Bounds worldBounds() const override;
};

}  // namespace eng
