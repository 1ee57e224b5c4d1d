#pragma once
// On a decal object (a bullet hole): removes it after `lifetime` seconds of game time, or at
// once when asked (a car that drives off, a wall that breaks). Decals are plentiful, so the
// removal is a delayed destroy rather than a component ticking every frame.
#include "engine/core/Component.h"

namespace character {

class DecalRemover : public eng::Component {
 public:
  float lifetime = 20;  // seconds of scaled game time; 0 keeps the decal until removed

  void Start() override;
  // Destroys the decal object at the end of this frame.
  void RemoveDecal();
};

}  // namespace character
