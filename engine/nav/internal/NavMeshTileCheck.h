#pragma once
// Checks a navigation mesh read from a file before Detour sees it. Detour trusts its input: a
// count that does not match the data, an index past the end of a list or a bounding-volume
// jump out of its tree make it read or write outside the tile. These checks hold every index
// Detour follows to the sizes the tile declares, and every size to the bytes there are.
#include <cstddef>
#include <string>

struct dtNavMeshParams;

namespace eng {

// False with `error` set when the mesh parameters cannot be used (tile counts, sizes, origin).
bool CheckNavMeshParams(const dtNavMeshParams& params, std::string& error);
// False with `error` set when the `size` bytes at `data` are not a whole, consistent Detour tile
// for a mesh made with `params`.
bool CheckNavMeshTile(const unsigned char* data, size_t size, const dtNavMeshParams& params, std::string& error);

}  // namespace eng
