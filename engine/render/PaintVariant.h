#pragma once
// Paints the copies of one template in different colours: on creation it picks one of `tints`
// from where the copy stands (the same copy always gets the same colour, neighbours mostly differ)
// and multiplies the colour of every mesh renderer under the object whose object's name is in
// `parts` by it. A city's houses stay one static batch: the colour goes into the merged vertices.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class PaintVariant : public Component {
 public:
  std::vector<Color> tints;        // none: the template's own colours
  std::vector<std::string> parts;  // names of the parts to paint (the walls, the shop front, ...)

  void Awake() override;
  // The tint for a copy standing at world (x, z); `count` > 0.
  static int PickFor(float x, float z, int count);
};

}  // namespace eng
