#pragma once
// Triangle meshes: positions, normals, texture coordinates and vertex colours, built in code
// (box, plane, cylinder, capsule, sphere) or merged from others. The GPU copy is made on first
// draw and refreshed when the mesh is marked changed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace eng {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  Color color = Color::White();
  float part = 0;   // which matrix of a part-merged draw moves it (PartMesh); 0 otherwise
  float gloss = 1;  // times the material's glossiness: merged surfaces keep their own
  float glow = 1;   // times the material's emission: merged surfaces keep their own
};

// How a merged member looks: its colour, tiling, atlas offset, gloss and emission go into its
// vertices, so that members that differ in them still merge.
struct MergeLook {
  Color tint = Color::White();
  Vec2 uvScale{1, 1};
  float gloss = 1;
  Vec2 uvOffset{0, 0};
  float glow = 1;
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  // Its surface encloses its inside (the round shapes and the box, and merges of only those):
  // its back faces never show, so drawing skips them.
  bool closed = false;

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Call after changing vertices or indices.
  void MarkChanged() {
    RecalculateBounds();
    uploaded_ = false;
  }

  // Appends `other` transformed by `m` (normals by its rotation) with `look` baked in, its
  // vertices tagged as `part`. The bounds grow by the appended vertices only, so merging many
  // members costs their vertices once.
  void Append(const Mesh& other, const Mat4& m, const MergeLook& look = {}, float part = 0);
  // Leaves out the triangles from index `first` on that face straight down with every corner at
  // or below height `y`: the undersides of things lying on the ground, never seen from above it.
  void DropUndersides(size_t first, float y);
  // Empties the mesh (vertices, indices, bounds) for merging again.
  void Clear();

  // A coarser copy of a built-in round shape, drawn instead of it far from the camera at Low;
  // null for shapes that are already plain (box, plane, quad) and for meshes made in code.
  std::shared_ptr<Mesh> simpler;

  // Built-in shapes, one unit across, centred on the origin (the plane lies in y = 0, 10 x 10
  // units like a ground tile; uvScale repeats its texture).
  static std::shared_ptr<Mesh> Box();
  static std::shared_ptr<Mesh> Plane(float uvScale = 1);
  static std::shared_ptr<Mesh> Quad();  // 1 x 1 in the x/y plane, facing -z
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
  static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
  // Height 2, radius 0.5 (like a character's body).
  static std::shared_ptr<Mesh> Capsule(int segments = 24, int rings = 8);
  // "box", "plane", "quad", "cylinder", "sphere", "capsule"; shared per name; nullptr if unknown.
  // The round ones carry their `simpler` copy.
  static std::shared_ptr<Mesh> Named(const std::string& name);

  // GPU side (drawing back end only).
  void Bind();
  size_t triangleCount() const { return indices.size() / 3; }

 private:
  Bounds bounds_;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  bool uploaded_ = false;
  unsigned long madeFor_ = 0;  // device generation the GL objects belong to
};

}  // namespace eng
