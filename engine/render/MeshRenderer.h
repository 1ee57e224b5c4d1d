#pragma once
// Draws one built-in shape (or a mesh made in code) with the renderer's material.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace eng {

class MeshRenderer : public Renderer {
 public:
  std::string mesh = "box";  // a built-in shape name
  bool castShadows = true;   // drawn into the sun's shadow blob (ground contact darkening)

  const std::shared_ptr<Mesh>& sharedMesh();
  void SetMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    meshName_ = "(code)";
  }
  // Kept while the mesh, its box and the pose are unchanged: a still renderer is asked often.
  Bounds worldBounds() const override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::string meshName_;
  struct BoundsKey {
    const Mesh* mesh;
    Bounds local;
    const Transform* pose;
    uint32_t poseChange;
  };
  mutable bool boundsKept_ = false;
  mutable BoundsKey boundsKey_{};
  mutable Bounds worldBounds_;
};

}  // namespace eng
