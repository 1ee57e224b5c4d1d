#pragma once
// What the mission asks of the level's screen flow: the lose or win panel after a delay, and a
// restart. The screens implement it (GameUI), so the mission never needs to know their classes;
// the mission finds the one in the running level among its components.
namespace eng {
class Scene;
}  // namespace eng

namespace game {

class ScreenFlow {
 public:
  virtual ~ScreenFlow();
  virtual void OnGameOver(bool win, float delay) = 0;
  virtual void RestartGame() = 0;
  // True while the pause panel, the continue offer or a lose or win panel holds the play (not
  // during a free walk after the win): the hero's verbs wait.
  virtual bool PlayHeld() const = 0;

  // The active, enabled screen flow of `scene`, or nullptr.
  static ScreenFlow* Find(const eng::Scene& scene);
};

}  // namespace game
