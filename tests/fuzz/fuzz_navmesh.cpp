// Navigation-mesh files: loaded as they are, then again through the entry point that trusts the
// checksum, so that damaged contents reach the checks behind it; a mesh that loads is queried
// as agents use it.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/NavMeshAsset.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Checks only that Detour survives the mesh: results are dropped and any failed step just skips
// the ones that need it. Both free calls accept null, so a failed allocation needs no early
// return.
void Query(const eng::NavMeshAsset& asset) {
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (query && dtStatusSucceed(query->init(asset.mesh(), 512))) {
    dtQueryFilter filter;
    const dtNavMeshParams* p = asset.mesh()->getParams();
    const float centre[3] = {p->orig[0] + p->tileWidth * 0.5f, p->orig[1], p->orig[2] + p->tileHeight * 0.5f};
    // The extents are half sizes. On a 10-unit tile at the origin, the box round centre 5 spans -5
    // to 15 and so covers the whole tile.
    const float extents[3] = {p->tileWidth, 1000.0f, p->tileHeight};
    dtPolyRef start = 0;
    float nearest[3];
    query->findNearestPoly(centre, extents, &filter, &start, nearest);
    // A zero reference means no polygon was found, and a path needs a real one at both ends.
    if (start) {
      dtPolyRef path[64];
      int count = 0;
      // On that tile this point is at 15, outside it, but its box spans 5 to 25 and still overlaps
      // the far quarter.
      const float far[3] = {centre[0] + p->tileWidth, centre[1], centre[2] + p->tileHeight};
      dtPolyRef end = 0;
      float endPoint[3];
      query->findNearestPoly(far, extents, &filter, &end, endPoint);
      if (end) query->findPath(start, end, nearest, endPoint, &filter, path, &count, 64);
    }
    dtCrowd* crowd = dtAllocCrowd();
    if (crowd && crowd->init(4, 0.5f, asset.mesh())) {
      dtCrowdAgentParams ap{};
      ap.radius = 0.5f;
      ap.height = 2.0f;
      ap.maxAcceleration = 8.0f;
      ap.maxSpeed = 3.5f;
      ap.collisionQueryRange = 6.0f;
      ap.pathOptimizationRange = 15.0f;
      // Added even when no start polygon was found, so the crowd must cope with an agent off the
      // mesh.
      crowd->addAgent(centre, &ap);
      crowd->update(0.02f, nullptr);
    }
    dtFreeCrowd(crowd);
  }
  dtFreeNavMeshQuery(query);
}

// A refused file gives no asset, which is a normal outcome here; the error text is not looked at.
void Load(const std::string& bytes, bool trustChecksum) {
  std::string error;
  auto asset = trustChecksum ? eng::NavMeshAsset::FromBytesTrustingChecksum(bytes, "fuzz.navmesh", error)
                             : eng::NavMeshAsset::FromBytes(bytes, "fuzz.navmesh", error);
  if (asset) Query(*asset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEngine();
  std::string bytes = fuzzsupport::AsText(data, size);
  Load(bytes, false);
  // Runs whatever the first pass decided, since a mutated file seldom keeps a matching checksum
  // and would otherwise stop there.
  Load(bytes, true);
  return 0;
}
