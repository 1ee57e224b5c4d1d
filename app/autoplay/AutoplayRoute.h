#pragma once
// How the autoplay bot walks: along the navigation mesh's path to a point, W A S D relative to
// the camera, and a jump when the hero has hardly moved for a while.
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
}

namespace character {
class OrbitCamera;
}

namespace app {

class AutoplayControls;

class AutoplayRoute {
 public:
  explicit AutoplayRoute(AutoplayControls& controls) : controls_(controls) {}

  // Holds the keys that walk the hero at `from` towards `to`: along NavMesh::CalculatePath,
  // recomputed every half second or when the goal moves, straight at it off the mesh. `run`
  // holds Left Shift; `faceTravel` also turns the camera along the way.
  void SteerTowards(const eng::GameObject* hero, const eng::Vec3& from, const eng::Vec3& to,
                    const character::OrbitCamera& cam, bool run, bool faceTravel);
  // The point being walked to and the next corner on the way there, while a path is held.
  std::optional<eng::Vec3> goal() const { return path_.empty() ? std::nullopt : std::optional(pathGoal_); }
  std::optional<eng::Vec3> nextCorner() const { return path_.empty() ? std::nullopt : std::optional(path_.front()); }
  // Holds the keys that walk the hero at `from` straight at `next`, off the mesh too (the last
  // steps to a car's door, which stands beside the walkable ground).
  void StepTowards(const eng::GameObject* hero, const eng::Vec3& from, const eng::Vec3& next,
                   const character::OrbitCamera& cam, bool run, bool faceTravel);
  // Forgets the path (a new goal, a new scene).
  void Clear() { path_.clear(); }
  // Recomputes the path at the next step (after a jump over what blocked it).
  void RepathNow() { repathIn_ = 0; }
  // Checked every 1.5 s of `dt`: true when the hero at `pos` has not moved 0.6 m since the last check.
  bool CheckStuck(const eng::Vec3& pos, float dt);

 private:
  AutoplayControls& controls_;
  std::vector<eng::Vec3> path_;  // corners still ahead
  eng::Vec3 pathGoal_;
  float repathIn_ = 0;    // seconds
  float stuckClock_ = 0;  // seconds since stuckFrom_ was taken
  eng::Vec3 stuckFrom_;
};

}  // namespace app
