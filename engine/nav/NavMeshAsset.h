#pragma once
// A baked navigation mesh (Detour tiles) and its binary file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/nav/NavMeshTypes.h"

class dtNavMesh;

namespace eng {

class NavMeshAsset {
 public:
  explicit NavMeshAsset(dtNavMesh* mesh, const NavMeshBuildSettings& settings);  // takes ownership
  ~NavMeshAsset();
  NavMeshAsset(const NavMeshAsset&) = delete;
  NavMeshAsset& operator=(const NavMeshAsset&) = delete;

  // Reads a file written by Save; nullptr with `error` set when it cannot be read. Every count
  // and index of the file is checked before Detour sees it, and the checksum Save writes.
  static std::shared_ptr<NavMeshAsset> Load(const std::string& path, std::string& error);
  // The same from the bytes of a file; `label` names it in errors.
  static std::shared_ptr<NavMeshAsset> FromBytes(const std::string& bytes, const std::string& label,
                                                 std::string& error);
  // For fuzzing only: as FromBytes, but the last 8 bytes of a checksummed file are taken as the
  // right checksum, so damaged contents reach every check behind it.
  static std::shared_ptr<NavMeshAsset> FromBytesTrustingChecksum(const std::string& bytes, const std::string& label,
                                                                 std::string& error);
  // Writes the mesh atomically (temporary file, then rename). False with `error` on failure.
  bool Save(const std::string& path, std::string& error) const;
  // The bytes Save writes (tools that write all their files at the end take these).
  std::string Serialize() const;
  // The checksum that ends a file, over the `n` bytes before it.
  static uint64_t Checksum(const char* data, size_t n);

  dtNavMesh* mesh() const { return mesh_; }
  const NavMeshBuildSettings& settings() const { return settings_; }
  int tileCount() const;
  int polygonCount() const;
  bool empty() const { return polygonCount() == 0; }

 private:
  static std::shared_ptr<NavMeshAsset> Parse(const std::string& bytes, const std::string& label, std::string& error,
                                             bool verifyChecksum);
  dtNavMesh* mesh_;
  NavMeshBuildSettings settings_;
};

}  // namespace eng
