/*
 * Keeps a baked Detour mesh and converts it to and from one block of bytes: a file header, then a
 * header and data for each tile, then a checksum. Serialize builds that block and Save puts it on
 * disk, while Load and the two FromBytes variants all end in Parse. Parse works from the outside
 * in, checking the checksum, parameters and settings before it allocates a mesh, and each tile
 * before Detour links it. The asset owns the mesh and the mesh owns its tile data, so dropping a
 * half-read asset releases everything added so far.
 */
#include "engine/nav/NavMeshAsset.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/ContentFile.h"
#include "engine/nav/internal/NavMeshTileCheck.h"

namespace eng {
namespace {

constexpr uint32_t kMagic = 0x56474e43;  // "CNGV"
// Version 2 ends with a checksum of everything before it; version 1 files (no checksum) are
// still read, with the same checks on their contents.
constexpr uint32_t kVersion = 2;
constexpr uint32_t kVersionWithoutChecksum = 1;
constexpr int kMaxTileBytes = 64 << 20;
constexpr size_t kMaxFileBytes = size_t{256} << 20;

// Copied to and from the file as raw memory, so field order, padding and the layout of both nested
// structs are the file format. Changing any of them makes existing files unreadable unless the
// version changes too.
struct FileHeader {
  uint32_t magic;
  uint32_t version;
  dtNavMeshParams params;
  NavMeshBuildSettings settings;
  int32_t tileCount;
};

struct TileHeader {
  uint32_t tileRef;
  int32_t dataSize;
};

bool CheckSettings(const NavMeshBuildSettings& s) {
  const float sizes[] = {s.agentRadius, s.agentHeight, s.agentClimb,   s.agentSlope,
                         s.cellSize,    s.cellHeight,  s.minRegionArea};
  // NaN needs the isfinite test, since `NaN < 0` is false. Zero passes here, but not as a tile
  // size.
  for (float v : sizes)
    if (!std::isfinite(v) || v < 0) return false;
  return s.tileSize > 0;
}

}  // namespace

NavMeshAsset::NavMeshAsset(dtNavMesh* mesh, const NavMeshBuildSettings& settings) : mesh_(mesh), settings_(settings) {}

NavMeshAsset::~NavMeshAsset() { dtFreeNavMesh(mesh_); }

// FNV-1a, 64 bits: catches flipped and cut bytes; the file is not a security boundary.
uint64_t NavMeshAsset::Checksum(const char* data, size_t n) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: where char is signed, byte 0x80 would extend to 0xFFFFFFFFFFFFFF80 and
    // give another hash. The multiplication wraps modulo 2^64 by design.
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Counts by the same test Serialize uses to skip tiles. The two must agree, because Parse reads
// exactly this many tiles and rejects leftover bytes.
int NavMeshAsset::tileCount() const {
  if (!mesh_) return 0;
  int n = 0;
  // Through a const pointer, getTile resolves to Detour's public overload; the non-const one is
  // private.
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header && t->dataSize) ++n;
  return n;
}

int NavMeshAsset::polygonCount() const {
  if (!mesh_) return 0;
  int n = 0;
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

std::string NavMeshAsset::Serialize() const {
  std::string bytes;
  if (!mesh_) return bytes;
  const dtNavMesh* m = mesh_;
  FileHeader h{kMagic, kVersion, *m->getParams(), settings_, tileCount()};
  bytes.append(reinterpret_cast<const char*>(&h), sizeof h);
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (!t || !t->header || !t->dataSize) continue;
    // The reference is stored so that loading can put the tile back in the same slot under the
    // same reference.
    TileHeader th{static_cast<uint32_t>(m->getTileRef(t)), t->dataSize};
    bytes.append(reinterpret_cast<const char*>(&th), sizeof th);
    bytes.append(reinterpret_cast<const char*>(t->data), static_cast<size_t>(t->dataSize));
  }
  // Taken after the last tile and before the sum itself is appended, so it covers both kinds of
  // header as well as the data.
  uint64_t sum = Checksum(bytes.data(), bytes.size());
  bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  return bytes;
}

bool NavMeshAsset::Save(const std::string& path, std::string& error) const {
  if (!mesh_) {
    error = "there is no navigation mesh to save";
    return false;
  }
  std::string bytes = Serialize();
  std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename, and the flush brings write errors out
    // while `path` still holds its old contents.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + tmp;
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = "write failed for " + tmp;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot replace " + path + ": " + ec.message();
    return false;
  }
  return true;
}

std::shared_ptr<NavMeshAsset> NavMeshAsset::Load(const std::string& path, std::string& error) {
  std::string bytes;
  if (!ReadContentFile(path, kMaxFileBytes, bytes, error)) return nullptr;
  return FromBytes(bytes, path, error);
}

std::shared_ptr<NavMeshAsset> NavMeshAsset::FromBytes(const std::string& bytes, const std::string& label,
                                                      std::string& error) {
  return Parse(bytes, label, error, true);
}

std::shared_ptr<NavMeshAsset> NavMeshAsset::FromBytesTrustingChecksum(const std::string& bytes,
                                                                      const std::string& label, std::string& error) {
  return Parse(bytes, label, error, false);
}

std::shared_ptr<NavMeshAsset> NavMeshAsset::Parse(const std::string& bytes, const std::string& label,
                                                  std::string& error, bool verifyChecksum) {
  auto fail = [&](const std::string& what) {
    error = label + ": " + what;
    return nullptr;
  };
  FileHeader h{};
  // Copied rather than cast, because the string's bytes need not be aligned for the struct.
  if (bytes.size() >= sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
  if (bytes.size() < sizeof h || h.magic != kMagic) {
    error = label + " is not a navigation mesh file";
    return nullptr;
  }
  if (h.version != kVersion && h.version != kVersionWithoutChecksum)
    return fail("navigation mesh version " + std::to_string(h.version) + ", expected " + std::to_string(kVersion));
  size_t end = bytes.size();
  if (h.version == kVersion) {
    if (end < sizeof h + sizeof(uint64_t)) return fail("the checksum is missing");
    // From here `end` marks where the tiles stop: 992 for a version 2 file of 1000 bytes, but 1000
    // for version 1.
    end -= sizeof(uint64_t);
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + end, sizeof stored);
    if (verifyChecksum && stored != Checksum(bytes.data(), end))
      return fail("the checksum does not match: the file is damaged");
  }
  std::string why;
  if (!CheckNavMeshParams(h.params, why)) return fail(why);
  if (!CheckSettings(h.settings)) return fail("the build settings are damaged");
  if (h.tileCount < 0 || h.tileCount > h.params.maxTiles) return fail("bad tile count " + std::to_string(h.tileCount));
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(&h.params))) {
    dtFreeNavMesh(mesh);
    return fail("bad navigation mesh parameters");
  }
  // The asset owns the mesh from here on, so the returns below need no dtFreeNavMesh.
  auto asset = std::make_shared<NavMeshAsset>(mesh, h.settings);
  size_t at = sizeof h;
  for (int i = 0; i < h.tileCount; ++i) {
    std::string tile = "tile " + std::to_string(i);
    TileHeader th{};
    // `at` never passes `end`, so this unsigned subtraction cannot wrap. Comparing what is left
    // also avoids an overflow that adding to `at` could cause.
    if (end - at < sizeof th) return fail(tile + " is truncated");
    std::memcpy(&th, bytes.data() + at, sizeof th);
    at += sizeof th;
    if (th.dataSize <= 0 || th.dataSize > kMaxTileBytes || static_cast<size_t>(th.dataSize) > end - at)
      return fail(tile + " is truncated or damaged");
    // Comes from dtAlloc because DT_TILE_FREE_DATA makes the mesh release it with Detour's own
    // allocator.
    auto* data = static_cast<unsigned char*>(dtAlloc(th.dataSize, DT_ALLOC_PERM));
    if (!data) return fail(tile + " does not fit in memory");
    std::memcpy(data, bytes.data() + at, static_cast<size_t>(th.dataSize));
    at += static_cast<size_t>(th.dataSize);
    if (!CheckNavMeshTile(data, static_cast<size_t>(th.dataSize), h.params, why)) {
      dtFree(data);
      return fail(tile + " is damaged: " + why);
    }
    // Ownership moves to the mesh only on success; after a failure the buffer is still ours to
    // free.
    if (dtStatusFailed(mesh->addTile(data, th.dataSize, DT_TILE_FREE_DATA, th.tileRef, nullptr))) {
      dtFree(data);
      return fail(tile + " does not fit the mesh (its place is taken or its reference is bad)");
    }
  }
  if (at != end) return fail("there are bytes after the last tile");
  return asset;
}

}  // namespace eng
