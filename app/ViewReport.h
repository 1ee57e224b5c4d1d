#pragma once
// One line of what the player's view of a level shows, for tests and bug reports that drive the
// real window from outside: the hero's place and heading, whether he drives and what the speed
// dial reads and where the wheel is turned (-1 full left, 1 full right), whether GET IN is offered, the hook's state and what its reticle picks, and
// whether the pause panel is up.
//
//   view: t=12.4 hero=13.95,0.10,118.20 heading=180 drives=1 speed=23 steer=0.00 getin=0 hook=rest
//         target=in-range paused=0
#include <string>

namespace eng {
class Scene;
}  // namespace eng

namespace app {

std::string ViewReport(const eng::Scene& scene, double time);

}  // namespace app
