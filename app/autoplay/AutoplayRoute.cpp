/*
 * Turns a goal point into held movement keys. SteerTowards keeps a list of corners and passes the
 * first one to StepTowards, which compares its direction with the camera's yaw to choose the keys.
 * CheckStuck keeps its own clock and position, apart from the path.
 */
#include "app/autoplay/AutoplayRoute.h"

#include <cmath>

#include "app/autoplay/AutoplayControls.h"
#include "app/autoplay/AutoplayGeometry.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "packages/character/OrbitCamera.h"

namespace app {

using eng::Key;
using eng::Vec3;

void AutoplayRoute::SteerTowards(const eng::GameObject* hero, const Vec3& from, const Vec3& to,
                                 const character::OrbitCamera& cam, bool run, bool faceTravel) {
  repathIn_ -= eng::Time::deltaTime();
  if (path_.empty() || repathIn_ <= 0 || Distance(Flat(to), Flat(pathGoal_)) > 1.5f) {
    eng::NavMeshPath p;
    path_.clear();
    // The first corner is the starting point, so it is left out; needing more than one leaves at
    // least one to walk to.
    if (eng::NavMesh::CalculatePath(from, to, eng::NavMesh::AllAreas, p) && p.corners.size() > 1)
      path_.assign(p.corners.begin() + 1, p.corners.end());
    else path_ = {to};  // off the mesh: head straight for it
    pathGoal_ = to;
    repathIn_ = 0.5f;
  }
  while (path_.size() > 1 && Distance(Flat(from), Flat(path_.front())) < 0.7f) path_.erase(path_.begin());
  StepTowards(hero, from, path_.front(), cam, run, faceTravel);
}

void AutoplayRoute::StepTowards(const eng::GameObject* hero, const Vec3& from, const Vec3& next,
                                const character::OrbitCamera& cam, bool run, bool faceTravel) {
  Vec3 d = Flat(next - from);
  // Too close for a steady direction: no key is held.
  if (d.Length() < 0.3f) return;
  d = d.Normalized();
  if (faceTravel) controls_.TurnCamera(hero, cam, from + d * 10.0f + Vec3{0, 1.4f, 0}, eng::Time::deltaTime());
  float yaw = cam.yaw / kRad2Deg;
  Vec3 forward{std::sin(yaw), 0, std::cos(yaw)};
  Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
  float f = Dot(d, forward), s = Dot(d, right);
  // The threshold gives eight directions: 45 degrees to the right makes both shares 0.71 and holds
  // W and D, while 10 degrees makes the side share 0.17 and holds W alone.
  if (f > 0.38f) controls_.Hold(Key::W);
  if (f < -0.38f) controls_.Hold(Key::S);
  if (s > 0.38f) controls_.Hold(Key::D);
  if (s < -0.38f) controls_.Hold(Key::A);
  if (run) controls_.Hold(Key::LeftShift);
}

bool AutoplayRoute::CheckStuck(const Vec3& pos, float dt) {
  stuckClock_ += dt;
  if (stuckClock_ <= 1.5f) return false;
  // Only the two end points are compared, so pacing back and forth on one spot also counts as
  // stuck.
  bool stuck = Distance(Flat(pos), Flat(stuckFrom_)) < 0.6f;
  stuckClock_ = 0;
  stuckFrom_ = pos;
  return stuck;
}

}  // namespace app
