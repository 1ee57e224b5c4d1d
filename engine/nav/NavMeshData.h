#pragma once
// Names the baked navigation mesh file of a scene (relative to the content folder) and hands it
// to the scene's navigation system when created. A missing or broken file is logged and leaves
// the scene without a mesh.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {

class NavMeshAsset;

class NavMeshData : public Component {
 public:
  std::string file;  // e.g. "navmesh/level1.nav"

  void Awake() override;
  void OnDestroy() override;
  bool loaded() const { return asset_ != nullptr; }

 private:
  std::shared_ptr<NavMeshAsset> asset_;
};

}  // namespace eng
