#pragma once
// Where the hero looks from and along: its orbit camera, else the main camera, else the
// hero's own forward from its head.
#include "engine/core/Math.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace character {

struct HeroView {
  eng::Vec3 origin;
  eng::Vec3 direction{0, 0, 1};  // unit length
  eng::Vec3 flatForward{0, 0, 1};
};
HeroView HeroViewOf(eng::GameObject& hero);

}  // namespace character
