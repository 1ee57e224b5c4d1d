#pragma once
// Removes a car or a pedestrian that has been left behind: once its object is farther than
// `distance` from the reference point and no camera sees it, the object is destroyed (at the
// end of the frame) and `onRemoved` is told first, so the traffic manager can lower its count.
// Seen or not comes from the engine's visibility notifications of the renderer on this
// object; with no renderer here, the renderers below it are asked.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace traffic {

class FarObjectRemover : public eng::Component {
 public:
  eng::Ref<eng::GameObject> reference;  // what "far" is measured from; empty: the main camera
  float distance = 150.0f;              // world units

  // Called once, just before the object is destroyed. Set in code by whoever makes the copy.
  std::function<void(eng::GameObject& removed)> onRemoved;

  void Start() override;
  void Update() override;
  void OnBecameVisible() override { seen_ = true; }
  void OnBecameInvisible() override { seen_ = false; }

  bool seen() const;
  bool removed() const { return removed_; }

 private:
  const eng::Transform* Reference() const;
  bool seen_ = false;
  bool removed_ = false;
};

}  // namespace traffic
