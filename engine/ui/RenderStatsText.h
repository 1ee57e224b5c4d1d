#pragma once
// On a Text: shows the last frame's draw calls, triangles and static batches.
#include "engine/core/Component.h"

namespace eng {

class RenderStatsText : public Component {
 public:
  void Update() override;
};

}  // namespace eng
