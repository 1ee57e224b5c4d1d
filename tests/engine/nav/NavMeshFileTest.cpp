// Navigation-mesh files that were damaged on disk: every count and index is checked before
// Detour sees it, a flipped byte fails the checksum, and files of the older version still load.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "engine/nav/NavMeshAsset.h"
#include "engine/nav/NavMeshBuilder.h"

namespace {

using namespace eng;

// Where the first tile's Detour data starts in a file: file header, then the tile's own header.
constexpr size_t kFileHeaderBytes = 4 + 4 + sizeof(dtNavMeshParams) + sizeof(NavMeshBuildSettings) + 4;
// The file header ends with the tile count, which is why a case below writes at kFileHeaderBytes -
// 4. Of the 8 bytes of a tile's own header, the second four hold the size of its data.
constexpr size_t kFirstTile = kFileHeaderBytes + 8;

// Bakes a 30 x 30 slab with a 6 x 6 block standing in its middle, so the mesh has to go round the
// block and has several polygons to damage. Gives an empty string, and a failed expectation, when
// the bake fails.
std::string BakedFile() {
  NavMeshBuildInput input;
  input.AddBox({-15, -1, -15}, {15, 0, 15});
  input.AddBox({-3, 0, -3}, {3, 4, 3});
  std::string error;
  auto mesh = NavMeshBuilder::Build(input, NavMeshBuildSettings{}, error);
  EXPECT_TRUE(mesh && mesh->polygonCount() > 4) << error;
  return mesh ? mesh->Serialize() : std::string();
}

// The last 8 bytes hold the checksum of everything before them. Rewriting it after the damage lets
// the file get past the checksum, so that the check of the damaged field itself is reached. Needs
// at least 8 bytes.
void FixChecksum(std::string& bytes) {
  uint64_t sum = NavMeshAsset::Checksum(bytes.data(), bytes.size() - 8);
  std::memcpy(bytes.data() + bytes.size() - 8, &sum, sizeof sum);
}

// Overwrites sizeof(T) bytes in place, so callers spell out T to match the width of the field. It
// copies bytes because the offset need not be aligned for T, and it does not check that the value
// fits in the string.
template <class T>
void Put(std::string& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

dtMeshHeader TileHeader(const std::string& bytes) {
  dtMeshHeader h;
  std::memcpy(&h, bytes.data() + kFirstTile, sizeof h);
  return h;
}

TEST(NavMeshFileTest, DamagedFilesAreRefusedWithAReasonBeforeDetourSeesThem) {
  const std::string good = BakedFile();
  ASSERT_GT(good.size(), kFirstTile + sizeof(dtMeshHeader));
  const dtMeshHeader h = TileHeader(good);
  auto align4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
  // The sections of a tile follow one another, each padded to a multiple of 4 (5 becomes 8, 8
  // stays 8): header, vertices of 12 bytes, polygons, links, detail meshes, detail vertices,
  // detail triangles, tree. The offsets use the counts of the undamaged header.
  const size_t polys = kFirstTile + align4(sizeof(dtMeshHeader)) + align4(12 * h.vertCount);
  const size_t bvTree = polys + align4(sizeof(dtPoly) * h.polyCount) + align4(sizeof(dtLink) * h.maxLinkCount) +
                        align4(sizeof(dtPolyDetail) * h.detailMeshCount) + align4(12 * h.detailVertCount) +
                        align4(4 * h.detailTriCount);
  // Without a node, the case that damages the tree would write over something else.
  ASSERT_GT(h.bvNodeCount, 0);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    bool fixChecksum;
    const char* message;
  };
  // Only the first two cases leave the checksum stale, since it is what they test. INT_MIN is the
  // hardest jump to check, as its negation does not fit in an int. The extra bytes go in before
  // the last 8, so the checksum stays at the end.
  const Case cases[] = {
      {"a flipped byte", [](std::string& b) { b[b.size() / 2] ^= 0x5a; }, false, "the checksum does not match"},
      {"cut short", [](std::string& b) { b.resize(b.size() - 100); }, false, "the checksum does not match"},
      {"polygon count 32767",
       [](std::string& b) { Put<int>(b, kFirstTile + offsetof(dtMeshHeader, polyCount), 32767); }, true,
       "tile 0 is damaged: the tile's counts need"},
      {"vertex count 32767", [](std::string& b) { Put<int>(b, kFirstTile + offsetof(dtMeshHeader, vertCount), 32767); },
       true, "tile 0 is damaged: the tile's counts need"},
      {"link count -1", [](std::string& b) { Put<int>(b, kFirstTile + offsetof(dtMeshHeader, maxLinkCount), -1); },
       true, "tile 0 is damaged: the tile has a negative count"},
      {"a polygon corner past the vertices",
       [&](std::string& b) { Put<unsigned short>(b, polys + offsetof(dtPoly, verts), 0xfffe); }, true,
       "polygon 0 names a vertex past the end"},
      {"a polygon with 200 corners",
       [&](std::string& b) { Put<unsigned char>(b, polys + offsetof(dtPoly, vertCount), 200); }, true,
       "polygon 0 has 200 corners"},
      {"a tree jump out of the tree", [&](std::string& b) { Put<int>(b, bvTree + offsetof(dtBVNode, i), INT_MIN); },
       true, "bounding-volume node 0 jumps past the end of the tree"},
      {"a tile count past the limit", [](std::string& b) { Put<int>(b, kFileHeaderBytes - 4, 1 << 30); }, true,
       "bad tile count"},
      {"a tile size of -1", [](std::string& b) { Put<int>(b, kFileHeaderBytes + 4, -1); }, true,
       "tile 0 is truncated or damaged"},
      {"a tile limit of -1", [](std::string& b) { Put<int>(b, 8 + offsetof(dtNavMeshParams, maxTiles), -1); }, true,
       "the mesh's tile or polygon limits are out of range"},
      {"bytes after the last tile", [](std::string& b) { b.insert(b.size() - 8, "xxxx"); }, true,
       "there are bytes after the last tile"},
  };
  for (const Case& c : cases) {
    // A fresh copy each time, so that one case's damage does not reach the next.
    std::string bytes = good;
    c.damage(bytes);
    if (c.fixChecksum) FixChecksum(bytes);
    std::string error;
    EXPECT_EQ(NavMeshAsset::FromBytes(bytes, "level.navmesh", error), nullptr) << c.what;
    EXPECT_NE(error.find("level.navmesh"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // The file itself loads, so the refusals above come from the damage alone.
  std::string error;
  EXPECT_NE(NavMeshAsset::FromBytes(good, "level.navmesh", error), nullptr) << error;
}

TEST(NavMeshFileTest, FilesOfTheVersionBeforeTheChecksumStillLoad) {
  std::string bytes = BakedFile();
  // The older layout has no checksum at its end, and the version number, the second four bytes of
  // the file, is 1.
  bytes.resize(bytes.size() - 8);
  Put<uint32_t>(bytes, 4, 1);
  std::string error;
  auto asset = NavMeshAsset::FromBytes(bytes, "old.navmesh", error);
  ASSERT_NE(asset, nullptr) << error;
  EXPECT_GT(asset->polygonCount(), 4);
  Put<int>(bytes, kFirstTile + offsetof(dtMeshHeader, polyCount), 32767);  // still checked without a checksum
  EXPECT_EQ(NavMeshAsset::FromBytes(bytes, "old.navmesh", error), nullptr);
  EXPECT_NE(error.find("the tile's counts need"), std::string::npos) << error;
}

}  // namespace
