// Baked content is one format on every processor the game ships on (x86-64 desktops, 64-bit ARM
// phones): a navigation mesh or level scene baked on one loads on the other and answers the same.
//
// The layout checks run everywhere: the navigation mesh file is the raw bytes of Detour's tile
// structures behind our own header, so it is portable only while both sides lay those out the
// same (little-endian, LP64, the same sizes and offsets).
//
// The peer checks need a second build's baked content folder in CITYGAME_PEER_CONTENT (the other
// architecture's build/content; scripts/cross-arm64.sh hands it over both ways). They load the
// peer's bakes next to this build's own, run the same navigation queries on both meshes and
// compare the level scenes number by number. The two bakes need not be the same bytes (each
// build bakes its own levels); they must load on either side and answer within a voxel.
// Without a peer they skip.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAsset.h"
#include "engine/nav/NavMeshTypes.h"

namespace {

namespace fs = std::filesystem;

// Sizes and offsets of what a navigation mesh file holds, as both supported processors lay them out.
TEST(BakePortability, NavMeshFileLayoutIsTheSameOnEverySupportedProcessor) {
  EXPECT_EQ(std::endian::native, std::endian::little);
  EXPECT_EQ(sizeof(void*), 8u);
  EXPECT_EQ(sizeof(eng::NavMeshBuildSettings), 32u);
  EXPECT_EQ(sizeof(dtNavMeshParams), 28u);
  EXPECT_EQ(sizeof(dtPolyRef), 4u);  // 32-bit references: DT_POLYREF64 must stay off
  EXPECT_EQ(sizeof(dtMeshHeader), 100u);
  EXPECT_EQ(offsetof(dtMeshHeader, bmin), 72u);
  EXPECT_EQ(sizeof(dtPoly), 32u);
  EXPECT_EQ(offsetof(dtPoly, flags), 28u);
  EXPECT_EQ(sizeof(dtLink), 12u);
  EXPECT_EQ(sizeof(dtPolyDetail), 12u);
  EXPECT_EQ(sizeof(dtBVNode), 16u);
  EXPECT_EQ(sizeof(dtOffMeshConnection), 36u);
  // Detour's tile data is aligned to 4 bytes inside the blob; nothing in it needs more.
  EXPECT_EQ(alignof(dtMeshHeader), 4u);
  EXPECT_EQ(alignof(dtPoly), 4u);
}

// A navigation mesh file written here and read back gives the same bytes: no padding or pointer
// value slips into the file (it would make the bake differ from machine to machine).
TEST(BakePortability, NavMeshFileRoundTripsByteForByte) {
  const fs::path committed = fs::path(CITYGAME_CONTENT_DIR) / "scenes" / "bottest.navmesh";
  std::string error;
  auto mesh = eng::NavMeshAsset::Load(committed.string(), error);
  ASSERT_TRUE(mesh) << error;
  std::ifstream in(committed, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_TRUE(mesh->Serialize() == bytes.str());
}

const char* PeerContent() {
  const char* peer = std::getenv("CITYGAME_PEER_CONTENT");
  return peer && *peer ? peer : nullptr;
}

std::string BytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> BakedLevels() {
  std::vector<std::string> names;
  const fs::path dir = fs::path(CITYGAME_BAKED_CONTENT_DIR) / "levels";
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".navmesh") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the queries gave: the nearest point of the mesh to each sample of a grid, and the length
// of the path between each sample and the one half the grid further on.
struct QueryAnswers {
  std::vector<float> nearest;      // three per sample; NaN where no polygon was found
  std::vector<float> pathLengths;  // one per pair; -1 where no path was found
  int found = 0;
};

QueryAnswers Ask(const dtNavMesh& mesh, const float bmin[3], const float bmax[3]) {
  QueryAnswers answers;
  dtNavMeshQuery query;
  if (dtStatusFailed(query.init(&mesh, 4096))) return answers;
  dtQueryFilter filter;
  constexpr int kGrid = 12;
  std::vector<dtPolyRef> refs;
  std::vector<std::array<float, 3>> points;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      const float p[3] = {bmin[0] + (bmax[0] - bmin[0]) * (i + 0.5f) / kGrid, (bmin[1] + bmax[1]) * 0.5f,
                          bmin[2] + (bmax[2] - bmin[2]) * (j + 0.5f) / kGrid};
      const float extents[3] = {2.0f, bmax[1] - bmin[1] + 1.0f, 2.0f};
      dtPolyRef ref = 0;
      float nearest[3] = {NAN, NAN, NAN};
      query.findNearestPoly(p, extents, &filter, &ref, nearest);
      if (!ref) nearest[0] = nearest[1] = nearest[2] = NAN;
      answers.nearest.insert(answers.nearest.end(), nearest, nearest + 3);
      refs.push_back(ref);
      points.push_back({nearest[0], nearest[1], nearest[2]});
      answers.found += ref != 0;
    }
  const size_t n = refs.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t other = (k + n / 2) % n;
    float length = -1.0f;
    if (refs[k] && refs[other]) {
      dtPolyRef path[256];
      int count = 0;
      query.findPath(refs[k], refs[other], points[k].data(), points[other].data(), &filter, path, &count, 256);
      float corners[3 * 128];
      int cornerCount = 0;
      if (count > 0 && path[count - 1] == refs[other])
        query.findStraightPath(points[k].data(), points[other].data(), path, count, corners, nullptr, nullptr,
                               &cornerCount, 128, 0);
      if (cornerCount > 0) {
        length = 0.0f;
        for (int c = 1; c < cornerCount; ++c)
          length += std::sqrt(std::pow(corners[3 * c] - corners[3 * c - 3], 2.0f) +
                              std::pow(corners[3 * c + 1] - corners[3 * c - 2], 2.0f) +
                              std::pow(corners[3 * c + 2] - corners[3 * c - 1], 2.0f));
      }
    }
    answers.pathLengths.push_back(length);
  }
  return answers;
}

bool Bounds(const dtNavMesh& mesh, float bmin[3], float bmax[3]) {
  bool any = false;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh.getTile(i);
    if (!t || !t->header) continue;
    for (int a = 0; a < 3; ++a) {
      bmin[a] = any ? std::min(bmin[a], t->header->bmin[a]) : t->header->bmin[a];
      bmax[a] = any ? std::max(bmax[a], t->header->bmax[a]) : t->header->bmax[a];
    }
    any = true;
  }
  return any;
}

TEST(BakePortability, PeerNavMeshesLoadAndAnswerAsOurOwn) {
  const char* peer = PeerContent();
  if (!peer) GTEST_SKIP() << "CITYGAME_PEER_CONTENT names no other build's content folder";
  const std::vector<std::string> levels = BakedLevels();
  ASSERT_FALSE(levels.empty()) << "this build baked no level into " << CITYGAME_BAKED_CONTENT_DIR;
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    const fs::path ours = fs::path(CITYGAME_BAKED_CONTENT_DIR) / "levels" / (level + ".navmesh");
    const fs::path theirs = fs::path(peer) / "levels" / (level + ".navmesh");
    ASSERT_TRUE(fs::exists(theirs)) << theirs;
    std::string error;
    auto own = eng::NavMeshAsset::Load(ours.string(), error);
    ASSERT_TRUE(own) << error;
    auto other = eng::NavMeshAsset::Load(theirs.string(), error);
    ASSERT_TRUE(other) << "the peer's bake does not load here: " << error;
    EXPECT_EQ(own->tileCount(), other->tileCount());
    // Region merging can come out one polygon apart on a large city; never more than 0.1 %.
    EXPECT_LE(std::abs(own->polygonCount() - other->polygonCount()), std::max(1, own->polygonCount() / 1000));
    // The bakes are allowed to differ in their last bits (each build bakes with its own tool: the
    // compilers fuse multiplies and adds differently on the two processors); what the game asks
    // of them must not differ by more than a voxel.
    const bool sameBytes = BytesOf(ours) == BytesOf(theirs);
    std::printf("[ portability ] %s.navmesh: %d tiles, %d polygons, bytes %s\n", level.c_str(), own->tileCount(),
                own->polygonCount(), sameBytes ? "identical" : "differ");

    float bmin[3], bmax[3];
    ASSERT_TRUE(Bounds(*own->mesh(), bmin, bmax));
    const QueryAnswers a = Ask(*own->mesh(), bmin, bmax);
    const QueryAnswers b = Ask(*other->mesh(), bmin, bmax);
    EXPECT_GT(a.found, 40);
    EXPECT_EQ(a.found, b.found) << "samples on the mesh";
    float worstPoint = 0.0f, worstPath = 0.0f;
    int pathsFound = 0;
    for (size_t i = 0; i < a.nearest.size(); ++i)
      if (!std::isnan(a.nearest[i]) || !std::isnan(b.nearest[i]))
        worstPoint = std::max(worstPoint, std::fabs(a.nearest[i] - b.nearest[i]));
    ASSERT_EQ(a.pathLengths.size(), b.pathLengths.size());
    for (size_t i = 0; i < a.pathLengths.size(); ++i) {
      EXPECT_EQ(a.pathLengths[i] < 0, b.pathLengths[i] < 0) << "path " << i << " found on one mesh only";
      if (a.pathLengths[i] >= 0 && b.pathLengths[i] >= 0) {
        ++pathsFound;
        worstPath = std::max(worstPath, std::fabs(a.pathLengths[i] - b.pathLengths[i]));
      }
    }
    std::printf(
        "[ portability ] %s.navmesh: %d samples on the mesh, %d paths; largest differences: nearest point "
        "%g, path length %g\n",
        level.c_str(), a.found, pathsFound, worstPoint, worstPath);
    const float voxel = own->settings().cellSize;
    EXPECT_LE(worstPoint, voxel);
    EXPECT_LE(worstPath, 4 * voxel);
  }
}

// The largest difference between two numbers at the same place in two JSON documents; any other
// difference (a key, a string, a count) is written to `mismatch`.
void Compare(const nlohmann::json& a, const nlohmann::json& b, const std::string& where, double& worst,
             std::string& mismatch, int& numbers) {
  if (!mismatch.empty()) return;
  if (a.is_number() && b.is_number()) {
    ++numbers;
    worst = std::max(worst, std::fabs(a.get<double>() - b.get<double>()));
    return;
  }
  if (a.type() != b.type() || a.size() != b.size()) {
    mismatch = where;
    return;
  }
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) {
        mismatch = where + "." + it.key();
        return;
      }
      Compare(it.value(), b.at(it.key()), where + "." + it.key(), worst, mismatch, numbers);
    }
  } else if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      Compare(a[i], b[i], where + "[" + std::to_string(i) + "]", worst, mismatch, numbers);
  } else if (a != b) {
    mismatch = where;
  }
}

TEST(BakePortability, PeerLevelScenesMatchOurOwn) {
  const char* peer = PeerContent();
  if (!peer) GTEST_SKIP() << "CITYGAME_PEER_CONTENT names no other build's content folder";
  const std::vector<std::string> levels = BakedLevels();
  ASSERT_FALSE(levels.empty());
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    const fs::path ours = fs::path(CITYGAME_BAKED_CONTENT_DIR) / "levels" / (level + ".json");
    const fs::path theirs = fs::path(peer) / "levels" / (level + ".json");
    ASSERT_TRUE(fs::exists(theirs)) << theirs;
    const std::string textA = BytesOf(ours), textB = BytesOf(theirs);
    double worst = 0.0;
    std::string mismatch;
    int numbers = 0;
    Compare(nlohmann::json::parse(textA), nlohmann::json::parse(textB), level, worst, mismatch, numbers);
    std::printf("[ portability ] %s.json: %d numbers, largest difference %g, text %s\n", level.c_str(), numbers, worst,
                textA == textB ? "identical" : "differs");
    EXPECT_EQ(mismatch, "") << "the scenes differ in structure at " << mismatch;
    // Positions and rotations of the city's objects, in world units and quaternion parts.
    EXPECT_LE(worst, 1e-3) << "largest numeric difference " << worst;
  }
}

}  // namespace
