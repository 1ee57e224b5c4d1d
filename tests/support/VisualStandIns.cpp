// A plain stand-in for the drawing component that templates name, so that this test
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

ENG_REGISTER_COMPONENT(StandInMeshRenderer, "MeshRenderer") {
  c.Field("mesh", &StandInMeshRenderer::mesh);
  c.Field("color", &StandInMeshRenderer::color);
}

}  // namespace
