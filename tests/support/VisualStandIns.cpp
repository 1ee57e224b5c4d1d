// Plain stand-ins for the drawing and physics components that templates name, so that this test
// program loads content templates on its own. They hold the fields and do nothing else.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace {

struct StandInMeshRenderer : eng::Component {
  std::string mesh = "box";
  eng::Color color;
};
struct StandInBoxCollider : eng::Component {
  eng::Vec3 center;
  eng::Vec3 size = eng::Vec3::One();
  bool isTrigger = false;
};

ENG_REGISTER_COMPONENT(StandInMeshRenderer, "MeshRenderer") {
  c.Field("mesh", &StandInMeshRenderer::mesh);
  c.Field("color", &StandInMeshRenderer::color);
}
ENG_REGISTER_COMPONENT(StandInBoxCollider, "BoxCollider") {
  c.Field("center", &StandInBoxCollider::center);
  c.Field("size", &StandInBoxCollider::size);
  c.Field("isTrigger", &StandInBoxCollider::isTrigger);
}

}  // namespace
