#pragma once
// The autoplay bot's hands: the only way it answers the game. Keys held and tapped go out on
// eng::Input::QueueKey once a frame, camera turns as mouse motion on eng::Input::QueueMouseMotion,
// and button presses as pointer down and up through eng::UiDriver.
#include <set>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
}

namespace character {
class OrbitCamera;
}

namespace app {

class AutoplayControls {
 public:
  // Releases the taps pressed last frame and forgets last frame's held keys.
  void BeginFrame();
  void Hold(eng::Key k) { wanted_.insert(k); }
  void Tap(eng::Key k) { taps_.insert(k); }
  // Queues the keys wanted this frame: presses for the new ones, releases for those let go.
  void Flush();
  // Nothing held or tapped this frame (takes effect at the next Flush).
  void ReleaseAll();

  // Mouse motion that turns `hero`'s camera towards `point` over `dt` seconds, at most 900°/s.
  void TurnCamera(const eng::GameObject* hero, const character::OrbitCamera& cam, const eng::Vec3& point, float dt);
  // Pointer down and up on the element's screen point.
  void Click(eng::GameObject& element);

 private:
  std::set<eng::Key> held_, wanted_, taps_, tapsUp_;
  eng::Vec2 mouse_{640, 360};  // pixels: the pointer position the queued motion moves
};

}  // namespace app
