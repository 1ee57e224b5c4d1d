#include "engine/nav/NavMeshAsset.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace eng {
namespace {

constexpr uint32_t kMagic = 0x56474e43;  // "CNGV"
constexpr uint32_t kVersion = 1;
constexpr int kMaxTileBytes = 64 << 20;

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

}  // namespace

NavMeshAsset::NavMeshAsset(dtNavMesh* mesh, const NavMeshBuildSettings& settings) : mesh_(mesh), settings_(settings) {}

NavMeshAsset::~NavMeshAsset() { dtFreeNavMesh(mesh_); }

int NavMeshAsset::tileCount() const {
  if (!mesh_) return 0;
  int n = 0;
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
    TileHeader th{static_cast<uint32_t>(m->getTileRef(t)), t->dataSize};
    bytes.append(reinterpret_cast<const char*>(&th), sizeof th);
    bytes.append(reinterpret_cast<const char*>(t->data), static_cast<size_t>(t->dataSize));
  }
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return nullptr;
  }
  FileHeader h{};
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  if (!in || h.magic != kMagic) {
    error = path + " is not a navigation mesh file";
    return nullptr;
  }
  if (h.version != kVersion) {
    error = path + " has navigation mesh version " + std::to_string(h.version) + ", expected " + std::to_string(kVersion);
    return nullptr;
  }
  if (h.tileCount < 0 || h.tileCount > h.params.maxTiles) {
    error = path + ": bad tile count " + std::to_string(h.tileCount);
    return nullptr;
  }
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(&h.params))) {
    dtFreeNavMesh(mesh);
    error = path + ": bad navigation mesh parameters";
    return nullptr;
  }
  auto asset = std::make_shared<NavMeshAsset>(mesh, h.settings);
  for (int i = 0; i < h.tileCount; ++i) {
    TileHeader th{};
    in.read(reinterpret_cast<char*>(&th), sizeof th);
    if (!in || th.dataSize <= 0 || th.dataSize > kMaxTileBytes) {
      error = path + ": tile " + std::to_string(i) + " is truncated or damaged";
      return nullptr;
    }
    auto* data = static_cast<unsigned char*>(dtAlloc(th.dataSize, DT_ALLOC_PERM));
    in.read(reinterpret_cast<char*>(data), th.dataSize);
    if (!in || dtStatusFailed(mesh->addTile(data, th.dataSize, DT_TILE_FREE_DATA, th.tileRef, nullptr))) {
      dtFree(data);
      error = path + ": tile " + std::to_string(i) + " is truncated or damaged";
      return nullptr;
    }
  }
  return asset;
}

}  // namespace eng
