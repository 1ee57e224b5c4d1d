#pragma once
// Checksums for files the game writes and reads back (baked navigation meshes and batches) and
// prints of what data was made from. Not a security boundary: they catch damaged, cut and stale
// files.
#include <cstddef>
#include <cstdint>

namespace eng {

constexpr uint64_t kHashSeed = 14695981039346656037ull;

// 64-bit FNV-1a over `size` bytes, continuing from `seed`.
uint64_t HashBytes(const void* data, size_t size, uint64_t seed = kHashSeed);
// The same idea eight bytes at a time (the tail byte by byte): for megabytes of mesh data.
uint64_t HashWords(const void* data, size_t size, uint64_t seed = kHashSeed);

}  // namespace eng
