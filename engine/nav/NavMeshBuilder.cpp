#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace eng {
namespace {

// Recast's area 0 means "not walkable", so our area i is baked as i + 1 and mapped back.
unsigned char ToRecastArea(uint8_t area) {
  return area == kNavMeshNotWalkable ? RC_NULL_AREA
                                     : static_cast<unsigned char>(std::min<int>(area, kNavMeshAreaCount - 1) + 1);
}

struct RecastTile {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastTile() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(int v) {
  int r = 0;
  while ((1 << r) < v) ++r;
  return r;
}

// The tile's box: its cells plus the border Recast needs to join it to its neighbours.
rcConfig TileConfig(const rcConfig& base, int tx, int tz, const float* meshMin) {
  rcConfig cfg = base;
  float tileWorld = cfg.tileSize * cfg.cs;
  cfg.bmin[0] = meshMin[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
  cfg.bmin[2] = meshMin[2] + tz * tileWorld - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = meshMin[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
  cfg.bmax[2] = meshMin[2] + (tz + 1) * tileWorld + cfg.borderSize * cfg.cs;
  return cfg;
}

// The stages of a tile, in Recast's order. Each fills the next part of `t`; false (with
// `error` saying which stage) when Recast fails.

// Voxelises the triangles and drops the spans an agent cannot stand on.
// What falls inside one tile's box (border included), in the input's order: the same spans and
// marks as the whole input gives there, since Recast leaves everything outside the box alone.
struct TileInput {
  std::vector<int> indices;          // three per triangle
  std::vector<unsigned char> areas;  // one per triangle
  std::vector<const NavMeshBox*> blockers;
};

bool RasterizeTile(rcContext& ctx, const NavMeshBuildInput& in, const TileInput& ti, const rcConfig& cfg, RecastTile& t,
                   std::string& error) {
  t.solid = rcAllocHeightfield();
  if (!rcCreateHeightfield(&ctx, *t.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the heightfield";
    return false;
  }
  const float* verts = &in.vertices[0].x;
  int nv = static_cast<int>(in.vertices.size());
  int nt = static_cast<int>(ti.areas.size());
  if (nt > 0 &&
      !rcRasterizeTriangles(&ctx, verts, nv, ti.indices.data(), ti.areas.data(), nt, *t.solid, cfg.walkableClimb)) {
    error = "rasterising the triangles failed";
    return false;
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *t.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *t.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *t.solid);
  return true;
}

// The walkable surface, hollowed inside closed volumes, eroded by the agent radius and marked
// with the area boxes.
bool BuildWalkableSurface(rcContext& ctx, const NavMeshBuildInput& in, const TileInput& ti, const rcConfig& cfg,
                          RecastTile& t, std::string& error) {
  t.chf = rcAllocCompactHeightfield();
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *t.solid, *t.chf)) {
    error = "building the compact heightfield failed";
    return false;
  }
  // Closed volumes are hollow to Recast: clear their insides before eroding by the agent radius,
  // so agents keep their radius away from the walls too.
  for (const NavMeshBox* box : ti.blockers) {
    const NavMeshBox& b = *box;
    float lo[3] = {b.min.x, b.min.y - cfg.ch, b.min.z}, hi[3] = {b.max.x, b.max.y + cfg.ch, b.max.z};
    rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *t.chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *t.chf)) {
    error = "eroding the walkable area failed";
    return false;
  }
  for (const NavMeshAreaBox& a : in.areaBoxes) {
    float lo[3] = {a.box.min.x, a.box.min.y, a.box.min.z}, hi[3] = {a.box.max.x, a.box.max.y, a.box.max.z};
    rcMarkBoxArea(&ctx, lo, hi, ToRecastArea(static_cast<uint8_t>(std::clamp(a.area, 0, kNavMeshAreaCount - 1))),
                  *t.chf);
  }
  return true;
}

// Regions of the surface and their outlines.
bool BuildTileContours(rcContext& ctx, const rcConfig& cfg, RecastTile& t, std::string& error) {
  if (!rcBuildDistanceField(&ctx, *t.chf) ||
      !rcBuildRegions(&ctx, *t.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "building the regions failed";
    return false;
  }
  t.cset = rcAllocContourSet();
  if (!rcBuildContours(&ctx, *t.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *t.cset)) {
    error = "building the contours failed";
    return false;
  }
  return true;
}

// Polygons from the outlines, and the detail mesh that follows the surface's height.
bool BuildTilePolygons(rcContext& ctx, const rcConfig& cfg, RecastTile& t, std::string& error) {
  t.pmesh = rcAllocPolyMesh();
  if (!rcBuildPolyMesh(&ctx, *t.cset, cfg.maxVertsPerPoly, *t.pmesh)) {
    error = "building the polygon mesh failed";
    return false;
  }
  t.dmesh = rcAllocPolyMeshDetail();
  if (!rcBuildPolyMeshDetail(&ctx, *t.pmesh, *t.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *t.dmesh)) {
    error = "building the detail mesh failed";
    return false;
  }
  return true;
}

// Our area numbers back on the polygons, and the matching one-bit flag for the query filters.
void MarkPolygonAreas(rcPolyMesh& pmesh) {
  for (int i = 0; i < pmesh.npolys; ++i) {
    int area = pmesh.areas[i] == RC_NULL_AREA ? 0 : pmesh.areas[i] - 1;
    pmesh.areas[i] = static_cast<unsigned char>(area);
    pmesh.flags[i] = static_cast<unsigned short>(1u << area);
  }
}

// The Detour tile data for the finished polygons.
unsigned char* CreateTileData(const rcConfig& cfg, const RecastTile& t, int tx, int tz, int& dataSize,
                              std::string& error) {
  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof p);
  p.verts = t.pmesh->verts;
  p.vertCount = t.pmesh->nverts;
  p.polys = t.pmesh->polys;
  p.polyAreas = t.pmesh->areas;
  p.polyFlags = t.pmesh->flags;
  p.polyCount = t.pmesh->npolys;
  p.nvp = t.pmesh->nvp;
  p.detailMeshes = t.dmesh->meshes;
  p.detailVerts = t.dmesh->verts;
  p.detailVertsCount = t.dmesh->nverts;
  p.detailTris = t.dmesh->tris;
  p.detailTriCount = t.dmesh->ntris;
  p.walkableHeight = cfg.walkableHeight * cfg.ch;
  p.walkableRadius = cfg.walkableRadius * cfg.cs;
  p.walkableClimb = cfg.walkableClimb * cfg.ch;
  p.tileX = tx;
  p.tileY = tz;
  p.tileLayer = 0;
  rcVcopy(p.bmin, t.pmesh->bmin);
  rcVcopy(p.bmax, t.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
    error = "creating the Detour tile data failed";
    return nullptr;
  }
  return data;
}

// Builds one tile; returns the Detour tile data (nullptr when the tile holds nothing walkable).
unsigned char* BuildTile(rcContext& ctx, const NavMeshBuildInput& in, const TileInput& ti, const rcConfig& base, int tx,
                         int tz, const float* meshMin, int& dataSize, std::string& error) {
  rcConfig cfg = TileConfig(base, tx, tz, meshMin);
  RecastTile t;
  if (!RasterizeTile(ctx, in, ti, cfg, t, error)) return nullptr;
  if (!BuildWalkableSurface(ctx, in, ti, cfg, t, error)) return nullptr;
  if (!BuildTileContours(ctx, cfg, t, error)) return nullptr;
  if (t.cset->nconts == 0) return nullptr;
  if (!BuildTilePolygons(ctx, cfg, t, error)) return nullptr;
  if (t.pmesh->npolys == 0) return nullptr;
  if (t.pmesh->nverts >= 0xffff) {
    error = "a tile has more than 65535 vertices; use a smaller tile size";
    return nullptr;
  }
  MarkPolygonAreas(*t.pmesh);
  return CreateTileData(cfg, t, tx, tz, dataSize, error);
}

}  // namespace

namespace {
// The triangle list and the settings a bake can work with; false with `error` saying why not.
bool CheckBuildInput(const NavMeshBuildInput& in, const NavMeshBuildSettings& s, std::string& error) {
  if (in.indices.size() % 3 != 0) {
    error = "the triangle index list is not a multiple of three";
    return false;
  }
  for (int i : in.indices)
    if (i < 0 || i >= static_cast<int>(in.vertices.size())) {
      error = "triangle index " + std::to_string(i) + " is outside the vertex list";
      return false;
    }
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 || s.tileSize < 16) {
    error = "bad settings: cell size, cell height and agent height must be positive, tile size at least 16";
    return false;
  }
  return true;
}

// Recast's area per triangle: too steep or not walkable stays null, the rest takes its area.
std::vector<unsigned char> TriangleAreas(rcContext& ctx, const NavMeshBuildInput& in, const NavMeshBuildSettings& s,
                                         int nt) {
  std::vector<unsigned char> triAreas(nt, 0);
  rcMarkWalkableTriangles(&ctx, s.agentSlope, &in.vertices[0].x, static_cast<int>(in.vertices.size()),
                          in.indices.data(), nt, triAreas.data());
  for (int i = 0; i < nt; ++i) {
    uint8_t wanted = i < static_cast<int>(in.areas.size()) ? in.areas[i] : 0;
    triAreas[i] = (triAreas[i] == RC_NULL_AREA || wanted == kNavMeshNotWalkable) ? RC_NULL_AREA : ToRecastArea(wanted);
  }
  return triAreas;
}

// The Recast settings every tile starts from, in cells, from our settings in world units.
rcConfig BaseConfig(const NavMeshBuildSettings& s, const float* meshMin, const float* meshMax) {
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = s.cellSize * 6;
  cfg.detailSampleMaxError = s.cellHeight;
  cfg.bmin[1] = meshMin[1] - 1.0f;
  cfg.bmax[1] = meshMax[1] + s.agentHeight + 1.0f;
  return cfg;
}
}  // namespace

std::shared_ptr<NavMeshAsset> NavMeshBuilder::Build(const NavMeshBuildInput& in, const NavMeshBuildSettings& s,
                                                    std::string& error) {
  error.clear();
  if (!CheckBuildInput(in, s, error)) return nullptr;
  int nt = static_cast<int>(in.indices.size() / 3);

  dtNavMesh* mesh = dtAllocNavMesh();
  auto asset = std::make_shared<NavMeshAsset>(mesh, s);
  float meshMin[3] = {0, 0, 0}, meshMax[3] = {1, 1, 1};
  if (!in.vertices.empty()) rcCalcBounds(&in.vertices[0].x, static_cast<int>(in.vertices.size()), meshMin, meshMax);
  int gw = 0, gh = 0;
  rcCalcGridSize(meshMin, meshMax, s.cellSize, &gw, &gh);
  int tilesX = std::max(1, (gw + s.tileSize - 1) / s.tileSize);
  int tilesZ = std::max(1, (gh + s.tileSize - 1) / s.tileSize);
  int tileBits = std::min(Log2(NextPow2(tilesX * tilesZ)), 14);
  int polyBits = 22 - tileBits;

  dtNavMeshParams params;
  std::memset(&params, 0, sizeof params);
  rcVcopy(params.orig, meshMin);
  params.tileWidth = s.tileSize * s.cellSize;
  params.tileHeight = s.tileSize * s.cellSize;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (dtStatusFailed(mesh->init(&params))) {
    error = "cannot initialise the navigation mesh";
    return nullptr;
  }
  if (nt == 0) return asset;  // nothing to walk on: an empty but valid mesh

  rcContext ctx(false);
  std::vector<unsigned char> triAreas = TriangleAreas(ctx, in, s, nt);
  rcConfig cfg = BaseConfig(s, meshMin, meshMax);

  // Each tile gets the triangles and blocked boxes that reach into its box, in input order.
  const int tileCount = tilesX * tilesZ;
  std::vector<TileInput> inputs(static_cast<size_t>(tileCount));
  const float tileWorld = cfg.tileSize * cfg.cs, border = (cfg.borderSize + 1) * cfg.cs;
  auto forTilesOver = [&](float x0, float x1, float z0, float z1, auto&& visit) {
    int tx0 = std::max(0, static_cast<int>(std::floor((x0 - meshMin[0] - border) / tileWorld)));
    int tx1 = std::min(tilesX - 1, static_cast<int>(std::floor((x1 - meshMin[0] + border) / tileWorld)));
    int tz0 = std::max(0, static_cast<int>(std::floor((z0 - meshMin[2] - border) / tileWorld)));
    int tz1 = std::min(tilesZ - 1, static_cast<int>(std::floor((z1 - meshMin[2] + border) / tileWorld)));
    for (int tz = tz0; tz <= tz1; ++tz)
      for (int tx = tx0; tx <= tx1; ++tx) visit(inputs[static_cast<size_t>(tz * tilesX + tx)]);
  };
  for (int i = 0; i < nt; ++i) {
    const Vec3& a = in.vertices[in.indices[3 * i]];
    const Vec3& b = in.vertices[in.indices[3 * i + 1]];
    const Vec3& c = in.vertices[in.indices[3 * i + 2]];
    forTilesOver(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                 std::max({a.z, b.z, c.z}), [&](TileInput& t) {
                   t.indices.insert(t.indices.end(), {in.indices[3 * i], in.indices[3 * i + 1], in.indices[3 * i + 2]});
                   t.areas.push_back(triAreas[static_cast<size_t>(i)]);
                 });
  }
  for (const NavMeshBox& b : in.blockers)
    forTilesOver(b.min.x, b.max.x, b.min.z, b.max.z, [&](TileInput& t) { t.blockers.push_back(&b); });

  // Tiles are independent: bake them on every core, then add them in tile order, so the mesh
  // comes out the same byte for byte however many threads ran.
  struct TileResult {
    unsigned char* data = nullptr;
    int size = 0;
    std::string error;
  };
  std::vector<TileResult> results(static_cast<size_t>(tileCount));
  std::atomic<int> next{0};
  auto worker = [&] {
    rcContext tileCtx(false);
    for (int i = next++; i < tileCount; i = next++) {
      TileResult& r = results[static_cast<size_t>(i)];
      r.data =
          BuildTile(tileCtx, in, inputs[static_cast<size_t>(i)], cfg, i % tilesX, i / tilesX, meshMin, r.size, r.error);
    }
  };
  int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(tileCount, 16));
  std::vector<std::thread> pool;
  for (int k = 1; k < threads; ++k) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();

  bool failed = false;
  for (int i = 0; i < tileCount; ++i) {
    TileResult& r = results[static_cast<size_t>(i)];
    if (failed || !r.error.empty()) {
      if (!failed) error = r.error;
      failed = true;
      if (r.data) dtFree(r.data);
      continue;
    }
    if (!r.data) continue;
    if (dtStatusFailed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(r.data);
      error = "cannot add tile " + std::to_string(i % tilesX) + "," + std::to_string(i / tilesX);
      failed = true;
    }
  }
  if (failed) return nullptr;
  return asset;
}

}  // namespace eng

// Collecting from a scene -------------------------------------------------------------------------

namespace eng {

namespace {

// The local box of a collider before its object's transform.
bool LocalBox(const Collider& c, Vec3& lo, Vec3& hi) {
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    lo = c.center - b->size * 0.5f;
    hi = c.center + b->size * 0.5f;
    return true;
  }
  if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
    Vec3 r(s->radius, s->radius, s->radius);
    lo = c.center - r;
    hi = c.center + r;
    return true;
  }
  if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
    Vec3 half(k->radius, k->radius, k->radius);
    half[std::clamp(k->direction, 0, 2)] = std::max(k->radius, k->height * 0.5f);
    lo = c.center - half;
    hi = c.center + half;
    return true;
  }
  return false;
}

}  // namespace

int NavMeshBuilder::CollectFromScene(const Scene& scene, NavMeshBuildInput& out) {
  int taken = 0;
  for (Collider* c : scene.FindObjectsOfType<Collider>()) {
    if (c->isTrigger || c->gameObject().GetComponentInParent<Rigidbody>()) continue;
    const NavMeshModifier* mod = c->gameObject().GetComponentInParent<NavMeshModifier>();
    if (!mod) continue;
    uint8_t area =
        mod->walkable ? static_cast<uint8_t>(std::clamp(mod->area, 0, kNavMeshAreaCount - 1)) : kNavMeshNotWalkable;
    const Transform& t = c->transform();
    size_t first = out.vertices.size();
    Vec3 lo, hi;
    if (auto* m = dynamic_cast<const MeshCollider*>(c)) {
      const Mat4& w = t.localToWorldMatrix();
      int n = static_cast<int>(m->vertices.size());
      for (size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
        int a = m->triangles[i], b = m->triangles[i + 1], d = m->triangles[i + 2];
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        out.AddTriangle(w.MultiplyPoint(m->vertices[a]), w.MultiplyPoint(m->vertices[b]),
                        w.MultiplyPoint(m->vertices[d]), area);
      }
    } else if (LocalBox(*c, lo, hi)) {
      if (t.rotation() == Quat::Identity() || Angle(t.rotation(), Quat::Identity()) < 0.01f) {
        Vec3 a = t.TransformPoint(lo), b = t.TransformPoint(hi);
        out.AddBox(Min(a, b), Max(a, b), area);
      } else {
        // A turned box: its eight corners in world space, faces as for an upright box.
        NavMeshBuildInput local;
        local.AddBox(lo, hi, area);
        for (size_t i = 0; i < local.vertices.size(); i += 3)
          out.AddTriangle(t.TransformPoint(local.vertices[i]), t.TransformPoint(local.vertices[i + 1]),
                          t.TransformPoint(local.vertices[i + 2]), area);
      }
    } else {
      continue;
    }
    if (!mod->walkable && out.vertices.size() > first) {
      Vec3 bmin = out.vertices[first], bmax = out.vertices[first];
      for (size_t i = first; i < out.vertices.size(); ++i) {
        bmin = Min(bmin, out.vertices[i]);
        bmax = Max(bmax, out.vertices[i]);
      }
      out.blockers.push_back({bmin, bmax});
    }
    ++taken;
  }
  return taken;
}

}  // namespace eng
