#pragma once
// Something agents steer around (a standing hero, a parked car). It does not cut the mesh.
#include "engine/core/Component.h"

namespace eng {

class NavMeshSystem;

class NavMeshObstacle : public Component {
 public:
  float radius = 0.5f;  // world units
  float height = 2.0f;

  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshObstacle() override;

 private:
  friend class NavMeshSystem;
  NavMeshSystem* system_ = nullptr;
  int crowdIndex_ = -1;
};

}  // namespace eng
