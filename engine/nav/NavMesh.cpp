/*
 * Passes navigation queries to the active scene's NavMeshSystem, looked up anew on each call
 * because the scene can change. Without an engine, a scene or that system, the queries return
 * false or empty data.
 */
#include "engine/nav/NavMesh.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"

namespace eng {
namespace {
NavMeshSystem* ActiveNav() {
  Engine* e = Engine::TryGet();
  Scene* s = e ? e->activeScene() : nullptr;
  return s ? s->GetSystem<NavMeshSystem>() : nullptr;
}
}  // namespace

bool NavMesh::SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  // Cleared first, so no earlier hit remains in it when there is no system to ask.
  hit = NavMeshHit{};
  NavMeshSystem* n = ActiveNav();
  return n && n->SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

NavMeshTriangulation NavMesh::CalculateTriangulation() {
  NavMeshSystem* n = ActiveNav();
  return n ? n->CalculateTriangulation() : NavMeshTriangulation{};
}

void NavMesh::MeasureBounds(Vec3& minPoint, Vec3& maxPoint) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Starting inside out lets the first vertex set both corners; x values of 2 and -3 give -3 and
  // 2. With no vertices the infinities remain, minimum above maximum.
  minPoint = {inf, inf, inf};
  maxPoint = {-inf, -inf, -inf};
  for (const Vec3& v : CalculateTriangulation().vertices) {
    minPoint = Min(minPoint, v);
    maxPoint = Max(maxPoint, v);
  }
}

bool NavMesh::CalculatePath(const Vec3& source, const Vec3& target, int areaMask, NavMeshPath& path) {
  path = NavMeshPath{};
  NavMeshSystem* n = ActiveNav();
  return n && n->CalculatePath(source, target, areaMask, path);
}

}  // namespace eng
