#pragma once
// A road cell where ways meet (crossing, T-junction, corner, dead end): up to four ways out.
// It also keeps its right of way: the one car that holds it (first come, first served).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace traffic {

class AIVehicle;

class JunctionController : public eng::Component {
 public:
  int wayCount = 0;
  eng::Ref<eng::GameObject> way1, way2, way3, way4;

  // The car that holds the junction; none when it is free (or its holder is gone).
  AIVehicle* holder() const;
  // Whether `car` may enter: nobody else holds the junction.
  bool FreeFor(const AIVehicle& car) const;
  // Takes the junction for `car` (call after FreeFor).
  void Hold(AIVehicle& car);
  // Lets go of the junction if `car` holds it.
  void Release(const AIVehicle& car);

 private:
  eng::Ref<AIVehicle> holder_;
};

}  // namespace traffic
