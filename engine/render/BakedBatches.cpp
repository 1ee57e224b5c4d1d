/*
 * Turns merged batches into one string of bytes and back, and derives the name of the file that
 * holds them. The encoder builds the body first, because the header in front of it carries the
 * body's checksum. The decoder checks header, checksum and then each batch, reading the fields in
 * the order they were written, so a change to one side needs the same change on the other.
 */
#include "engine/render/BakedBatches.h"

#include <cstring>

#include "engine/core/Hash.h"

namespace eng {

namespace {
// The file: this magic, the size of a vertex, the batch count and a checksum of what follows;
// then each batch. Numbers are stored as the machine holds them (every target is little-endian),
// vertices as the mesh holds them, so that a load copies them whole.
constexpr char kMagic[8] = {'C', 'G', 'B', 'A', 'T', 'C', 'H', '1'};
// 8 + 4 + 4 + 8 = 24 bytes, without padding because each field is appended by itself; the checksum
// covers what lies beyond.
constexpr size_t kHeaderBytes = sizeof kMagic + 4 + 4 + 8;

template <typename T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads forward through the bytes; every read checks that they hold it.
struct Reader {
  const std::string& bytes;
  size_t at = 0;
  bool Take(void* to, size_t n) {
    // at never passes the size, so the subtraction cannot wrap, while a sum of at and n could.
    if (n > bytes.size() - at) return false;
    std::memcpy(to, bytes.data() + at, n);
    at += n;
    return true;
  }
  template <typename T>
  bool Get(T& v) {
    return Take(&v, sizeof v);
  }
};
}  // namespace

std::string BakedBatchesFileOf(const std::string& sceneFile) {
  size_t slash = sceneFile.find_last_of('/');
  size_t dot = sceneFile.rfind('.');
  // A dot before the last slash belongs to a folder: "a.b/level3" becomes "a.b/level3.batches".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return sceneFile + ".batches";
  return sceneFile.substr(0, dot) + ".batches";
}

std::string EncodeBakedBatches(const std::vector<BakedBatch>& batches) {
  std::string body;
  for (const BakedBatch& b : batches) {
    Put(body, static_cast<uint32_t>(b.texture.size()));
    body += b.texture;
    Put(body, static_cast<uint8_t>(b.lit));
    Put(body, static_cast<uint8_t>(b.closed));
    Put(body, static_cast<int32_t>(b.cellX));
    Put(body, static_cast<int32_t>(b.cellZ));
    Put(body, b.memberCount);
    Put(body, b.memberPrint);
    Put(body, static_cast<uint32_t>(b.vertices.size()));
    Put(body, static_cast<uint32_t>(b.indices.size()));
    body.append(reinterpret_cast<const char*>(b.vertices.data()), b.vertices.size() * sizeof(Vertex));
    body.append(reinterpret_cast<const char*>(b.indices.data()), b.indices.size() * sizeof(uint32_t));
  }
  std::string out(kMagic, sizeof kMagic);
  Put(out, static_cast<uint32_t>(sizeof(Vertex)));
  Put(out, static_cast<uint32_t>(batches.size()));
  Put(out, HashWords(body.data(), body.size()));
  return out + body;
}

bool DecodeBakedBatches(const std::string& bytes, std::vector<BakedBatch>& out, std::string& error) {
  out.clear();
  Reader in{bytes};
  char magic[sizeof kMagic];
  uint32_t vertexBytes = 0, count = 0;
  uint64_t checksum = 0;
  if (!in.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 || !in.Get(vertexBytes) ||
      !in.Get(count) || !in.Get(checksum)) {
    error = "not a batch file of this version";
    return false;
  }
  if (vertexBytes != sizeof(Vertex)) {
    error = "its vertices are " + std::to_string(vertexBytes) + " bytes, this build's " +
            std::to_string(sizeof(Vertex));
    return false;
  }
  // The header has been read whole by now, so the length cannot go below zero.
  if (HashWords(bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes) != checksum) {
    error = "its checksum does not match (the file is damaged or cut short)";
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    BakedBatch b;
    uint32_t textureBytes = 0, vertices = 0, indices = 0;
    uint8_t lit = 0, closed = 0;
    int32_t cellX = 0, cellZ = 0;
    // The length is held against the bytes left before the resize, so a wrong one cannot ask for
    // gigabytes.
    bool ok = in.Get(textureBytes) && textureBytes <= bytes.size() - in.at;
    if (ok) {
      b.texture.resize(textureBytes);
      ok = in.Take(b.texture.data(), textureBytes);
    }
    // Dividing the bytes left avoids overflow in the products, and the vertex test must come first
    // so that the next subtraction cannot wrap. With 40 bytes left after the vertices, 10 indices
    // would fit but fail the whole-triangle test; 9 pass.
    ok = ok && in.Get(lit) && in.Get(closed) && in.Get(cellX) && in.Get(cellZ) && in.Get(b.memberCount) &&
         in.Get(b.memberPrint) && in.Get(vertices) && in.Get(indices) &&
         vertices <= (bytes.size() - in.at) / sizeof(Vertex) &&
         indices <= (bytes.size() - in.at - vertices * sizeof(Vertex)) / sizeof(uint32_t) && indices % 3 == 0;
    if (ok) {
      b.vertices.resize(vertices);
      b.indices.resize(indices);
      ok = in.Take(b.vertices.data(), vertices * sizeof(Vertex)) &&
           in.Take(b.indices.data(), size_t{indices} * sizeof(uint32_t));
    }
    // With 4 vertices, indices 0 to 3 pass and 4 is refused.
    for (size_t k = 0; ok && k < b.indices.size(); ++k) ok = b.indices[k] < vertices;
    if (!ok) {
      error = "batch " + std::to_string(i) + " of " + std::to_string(count) + " is cut short or out of range";
      out.clear();
      return false;
    }
    b.lit = lit != 0;
    b.closed = closed != 0;
    b.cellX = cellX;
    b.cellZ = cellZ;
    out.push_back(std::move(b));
  }
  // The checksum leaves out the header, so a batch count that is too low shows up here as leftover
  // bytes.
  if (in.at != bytes.size()) {
    error = "it holds more than its " + std::to_string(count) + " batches";
    out.clear();
    return false;
  }
  return true;
}

}  // namespace eng
