/*
 * Validates a raw Detour tile in stages that build on each other. CheckNavMeshTile has CheckHeader
 * match the header's counts to the byte size; only then does Locate turn those counts into
 * pointers, through which the vertices, polygons and tree are walked. The first check that fails
 * writes its message to the error string and ends the run. CheckNavMeshTile takes the mesh
 * parameters as given and uses maxPolys as a limit; testing the parameters themselves is left to
 * CheckNavMeshParams.
 */
#include "engine/nav/internal/NavMeshTileCheck.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace eng {
namespace {

// Sizes as the tile lays them out (dtCreateNavMeshData): each part rounded up to 4 bytes.
uint64_t Align4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

// Coordinates beyond this (world units) square to infinity in Detour's distance tests, which
// then find no closest edge and follow a null pointer.
constexpr float kMaxCoordinate = 1e6f;

// The isfinite test is needed for NaN, which compares false with everything and would slip past
// the magnitude test. A value of exactly kMaxCoordinate passes, and so does an empty list.
bool Finite(const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i]) || std::fabs(v[i]) > kMaxCoordinate) return false;
  return true;
}

// The parts of a tile, found at their offsets once the header's counts have matched the size.
struct TileParts {
  const dtMeshHeader* header;
  const float* verts;
  const dtPoly* polys;
  const dtPolyDetail* detailMeshes;
  const float* detailVerts;
  const unsigned char* detailTris;
  const dtBVNode* bvTree;
  const dtOffMeshConnection* offMeshCons;
};

// Returns false in every case, so a check can set its message and leave in one statement.
bool Fail(std::string& error, const std::string& what) {
  error = what;
  return false;
}

bool CheckHeader(const dtMeshHeader& h, size_t size, const dtNavMeshParams& params, std::string& error) {
  if (h.magic != DT_NAVMESH_MAGIC) return Fail(error, "the tile has no Detour tile mark");
  if (h.version != DT_NAVMESH_VERSION) return Fail(error, "the tile has Detour version " + std::to_string(h.version));
  const int counts[] = {h.polyCount,      h.vertCount,   h.maxLinkCount,    h.detailMeshCount, h.detailVertCount,
                        h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
  // Must come before the size sum below, where a negative count converted to uint64_t would wrap
  // to a huge value.
  for (int c : counts)
    if (c < 0) return Fail(error, "the tile has a negative count");
  if (h.polyCount > params.maxPolys) return Fail(error, "the tile has more polygons than the mesh allows");
  // Polygons store their vertex indices as unsigned shorts.
  if (h.vertCount > 0xffff) return Fail(error, "the tile has more vertices than polygons can name");
  if (h.maxLinkCount < 1) return Fail(error, "the tile has no room for links");
  // The first test keeps the subtraction from going negative, and subtracting avoids the int
  // overflow that adding base and count could cause. With 10 polygons and a base of 8, at most 2
  // connections fit.
  if (h.offMeshBase > h.polyCount || h.offMeshConCount > h.polyCount - h.offMeshBase)
    return Fail(error, "the tile's off-mesh connections do not fit its polygons");
  // Summed in 64 bits so that large counts cannot wrap around to a matching size. A vertex is
  // three floats, so 5 vertices take 60 bytes; a detail triangle is 4 bytes. The match must be
  // exact, so surplus bytes at the end are refused too.
  uint64_t expected =
      Align4(sizeof(dtMeshHeader)) + Align4(uint64_t{12} * h.vertCount) +
      Align4(uint64_t{sizeof(dtPoly)} * h.polyCount) + Align4(uint64_t{sizeof(dtLink)} * h.maxLinkCount) +
      Align4(uint64_t{sizeof(dtPolyDetail)} * h.detailMeshCount) + Align4(uint64_t{12} * h.detailVertCount) +
      Align4(uint64_t{4} * h.detailTriCount) + Align4(uint64_t{sizeof(dtBVNode)} * h.bvNodeCount) +
      Align4(uint64_t{sizeof(dtOffMeshConnection)} * h.offMeshConCount);
  if (expected != size)
    return Fail(error, "the tile's counts need " + std::to_string(expected) + " bytes, it has " + std::to_string(size));
  if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || h.bvQuantFactor < 0 ||
      !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb))
    return Fail(error, "the tile's bounds or agent sizes are not finite or lie too far out");
  // Relies on the finite test above, since a NaN bound would pass both comparisons. With a
  // quantisation factor of 4, an axis may span at most 65535 / 4 = 16383.75 units.
  for (int a = 0; a < 3; ++a) {
    if (h.bmin[a] > h.bmax[a]) return Fail(error, "the tile's bounds are inverted");
    // Queries quantise points inside the bounds to 16 bits.
    if (static_cast<double>(h.bvQuantFactor) * (static_cast<double>(h.bmax[a]) - h.bmin[a]) > 65535.0)
      return Fail(error, "the tile's bounds are too large for its bounding-volume tree");
  }
  return true;
}

// Steps through the parts in the same order and with the same rounding as the sum in CheckHeader;
// a change to one must be made in the other. The pointers refer into the data, which must outlive
// them.
TileParts Locate(const unsigned char* data) {
  TileParts p{};
  p.header = reinterpret_cast<const dtMeshHeader*>(data);
  const dtMeshHeader& h = *p.header;
  const unsigned char* d = data + Align4(sizeof(dtMeshHeader));
  p.verts = reinterpret_cast<const float*>(d);
  d += Align4(uint64_t{12} * h.vertCount);
  p.polys = reinterpret_cast<const dtPoly*>(d);
  d += Align4(uint64_t{sizeof(dtPoly)} * h.polyCount);
  // The links are stepped over without keeping a pointer, because Detour builds them itself when
  // the tile is added.
  d += Align4(uint64_t{sizeof(dtLink)} * h.maxLinkCount);
  p.detailMeshes = reinterpret_cast<const dtPolyDetail*>(d);
  d += Align4(uint64_t{sizeof(dtPolyDetail)} * h.detailMeshCount);
  p.detailVerts = reinterpret_cast<const float*>(d);
  d += Align4(uint64_t{12} * h.detailVertCount);
  p.detailTris = d;
  d += Align4(uint64_t{4} * h.detailTriCount);
  p.bvTree = reinterpret_cast<const dtBVNode*>(d);
  d += Align4(uint64_t{sizeof(dtBVNode)} * h.bvNodeCount);
  p.offMeshCons = reinterpret_cast<const dtOffMeshConnection*>(d);
  return p;
}

bool CheckPolygon(const TileParts& t, int ip, std::string& error) {
  const dtMeshHeader& h = *t.header;
  const dtPoly& p = t.polys[ip];
  std::string which = "polygon " + std::to_string(ip);
  // The top two bits hold the type and the lower six the area: 0x41 gives type 1, area 1.
  int type = p.areaAndtype >> 6;
  if (type != DT_POLYTYPE_GROUND && type != DT_POLYTYPE_OFFMESH_CONNECTION)
    return Fail(error, which + " has an unknown type");
  bool offMesh = type == DT_POLYTYPE_OFFMESH_CONNECTION;
  // Ground polygons must fill the indices below offMeshBase and off-mesh connections those from it
  // on.
  if (offMesh != (ip >= h.offMeshBase)) return Fail(error, which + " is of the wrong type for its place");
  int minVerts = offMesh ? 2 : 3, maxVerts = offMesh ? 2 : DT_VERTS_PER_POLYGON;
  if (p.vertCount < minVerts || p.vertCount > maxVerts)
    return Fail(error, which + " has " + std::to_string(p.vertCount) + " corners");
  for (int k = 0; k < p.vertCount; ++k) {
    if (p.verts[k] >= h.vertCount) return Fail(error, which + " names a vertex past the end");
    unsigned short n = p.neis[k];
    // Neighbours are numbered from one, with 0 for none, so n equal to polyCount names the last
    // polygon and is valid. With DT_EXT_LINK set the value describes a tile border instead of a
    // polygon.
    if (!(n & DT_EXT_LINK) && n > h.polyCount) return Fail(error, which + " names a neighbour past the end");
  }
  if (offMesh) return true;
  if (ip >= h.detailMeshCount) return Fail(error, which + " has no detail mesh");
  const dtPolyDetail& pd = t.detailMeshes[ip];
  // Widened to 64 bits before adding, so a base near the 32-bit limit cannot wrap to a small sum.
  if (uint64_t{pd.vertBase} + pd.vertCount > static_cast<uint64_t>(h.detailVertCount) ||
      uint64_t{pd.triBase} + pd.triCount > static_cast<uint64_t>(h.detailTriCount))
    return Fail(error, which + "'s detail mesh reaches past the end");
  // Closest-point queries walk the detail triangles' outline edges and expect to find one.
  bool outline = false;
  for (int k = 0; k < pd.triCount; ++k) {
    const unsigned char* tri = &t.detailTris[(pd.triBase + k) * 4];
    // Corner numbers below the polygon's vertCount mean its own vertices, the rest its detail
    // vertices. With 4 corners and 2 detail vertices, 0 to 5 are valid.
    for (int c = 0; c < 3; ++c)
      if (tri[c] >= p.vertCount + pd.vertCount)
        return Fail(error, which + "'s detail mesh names a vertex past the end");
    if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
      return Fail(error, which + "'s detail mesh has a triangle with a repeated corner");
    // The fourth byte packs two flag bits per edge: a value of 4 marks edge 1 as outline, since 4
    // >> 2 is 1. One such edge anywhere in the detail mesh is enough.
    for (int e = 0; e < 3; ++e) outline = outline || ((tri[3] >> (e * 2)) & DT_DETAIL_EDGE_BOUNDARY) != 0;
  }
  if (!outline) return Fail(error, which + "'s detail mesh has no outline edge");
  return true;
}

bool CheckTree(const TileParts& t, std::string& error) {
  const dtMeshHeader& h = *t.header;
  for (int i = 0; i < h.bvNodeCount; ++i) {
    int v = t.bvTree[i].i;
    // A non-negative value marks a leaf and is the polygon's index.
    if (v >= 0 && v >= h.polyCount)
      return Fail(error, "bounding-volume node " + std::to_string(i) + " names a polygon past the end");
    // A negative value says how many nodes to skip forward when the box is missed. In a tree of 10
    // nodes, node 7 may skip 3 at most, landing exactly on the end. Negating in 64 bits keeps the
    // smallest int from overflowing.
    if (v < 0 && -static_cast<int64_t>(v) > h.bvNodeCount - i)
      return Fail(error, "bounding-volume node " + std::to_string(i) + " jumps past the end of the tree");
    for (int a = 0; a < 3; ++a)
      if (t.bvTree[i].bmin[a] > t.bvTree[i].bmax[a])
        return Fail(error, "bounding-volume node " + std::to_string(i) + " is inverted");
  }
  for (int i = 0; i < h.offMeshConCount; ++i) {
    const dtOffMeshConnection& c = t.offMeshCons[i];
    // The six floats are the two end points. The polygon must lie in the off-mesh range, which
    // CheckPolygon has already held to two corners.
    if (c.poly < h.offMeshBase || c.poly >= h.polyCount || !Finite(c.pos, 6) || !std::isfinite(c.rad))
      return Fail(error, "off-mesh connection " + std::to_string(i) + " is damaged");
  }
  return true;
}

}  // namespace

bool CheckNavMeshParams(const dtNavMeshParams& p, std::string& error) {
  if (!Finite(p.orig, 3) || !Finite(&p.tileWidth, 1) || !Finite(&p.tileHeight, 1) || p.tileWidth <= 0 ||
      p.tileHeight <= 0)
    return Fail(error, "the mesh origin or tile size is not a finite positive number");
  // A query visits every tile its box covers: tiles finer than this would make one search
  // around an agent visit billions of them (baked tiles are tens of units wide).
  if (p.tileWidth < 1.0f || p.tileHeight < 1.0f)
    return Fail(error, "the mesh's tiles are narrower than one world unit");
  // Both upper limits are themselves accepted: 65536 tiles and 4194304 polygons.
  if (p.maxTiles < 1 || p.maxTiles > (1 << 16) || p.maxPolys < 1 || p.maxPolys > (1 << 22))
    return Fail(error, "the mesh's tile or polygon limits are out of range");
  return true;
}

bool CheckNavMeshTile(const unsigned char* data, size_t size, const dtNavMeshParams& params, std::string& error) {
  if (size < sizeof(dtMeshHeader)) return Fail(error, "the tile is shorter than its header");
  dtMeshHeader h;
  // The size test above keeps this copy inside the data.
  std::memcpy(&h, data, sizeof h);
  if (!CheckHeader(h, size, params, error)) return false;
  TileParts t = Locate(data);
  if (!Finite(t.verts, uint64_t{3} * h.vertCount) || !Finite(t.detailVerts, uint64_t{3} * h.detailVertCount))
    return Fail(error, "the tile has vertices that are not finite or lie too far out");
  // CheckPolygon indexes the polygon and detail arrays without testing their extent, so it depends
  // on CheckHeader having passed.
  for (int ip = 0; ip < h.polyCount; ++ip)
    if (!CheckPolygon(t, ip, error)) return false;
  return CheckTree(t, error);
}

}  // namespace eng
