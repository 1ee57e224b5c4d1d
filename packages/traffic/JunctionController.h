#pragma once
// A road cell where ways meet (crossing, T-junction, corner, dead end): up to four ways out.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace traffic {

class JunctionController : public eng::Component {
 public:
  int wayCount = 0;
  eng::Ref<eng::GameObject> way1, way2, way3, way4;
};

}  // namespace traffic
