/*
 * Builds triangle meshes on the CPU, either as basic shapes or by merging others, and copies them
 * to GL buffers when drawn. The shape builders share three helpers that add quads, surfaces of
 * revolution and discs, then call MarkChanged to set the bounds. Changes to the geometry clear
 * uploaded_, and the next Bind sends the data again. GL objects belong to one device generation,
 * which both Bind and the destructor compare before touching them.
 */
#include "engine/render/Mesh.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <map>

#include "engine/render/GlDevice.h"

namespace eng {

// Meshes in Named's cache live until the program exits, when the device may be gone. Names from an
// earlier device are left alone, since the same numbers may now belong to other objects.
Mesh::~Mesh() {
  if (!GlDevice::Get() || GlDevice::Generation() != madeFor_) return;
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  bounds_ = {vertices[0].position, vertices[0].position};
  for (const Vertex& v : vertices) {
    bounds_.min = Min(bounds_.min, v.position);
    bounds_.max = Max(bounds_.max, v.position);
  }
}

// `other` must be a different mesh, because a vector cannot insert its own range into itself. An
// empty one changes nothing, `closed` included.
void Mesh::Append(const Mesh& other, const Mat4& m, const MergeLook& look, float part) {
  const Color& tint = look.tint;
  if (other.vertices.empty()) return;
  uint32_t base = static_cast<uint32_t>(vertices.size());
  // Starts the box at the first placed vertex; growing the default box instead could pull in the
  // origin.
  if (base == 0) bounds_ = {m.MultiplyPoint(other.vertices[0].position), m.MultiplyPoint(other.vertices[0].position)};
  // The first member decides, and a single open member later makes the whole merge open.
  closed = (base == 0 || closed) && other.closed;
  // A city's batches take hundreds of thousands of vertices at a level's start: a placement
  // (no projection) is applied row by row here rather than through the general product.
  const bool affine = m.at(3, 0) == 0 && m.at(3, 1) == 0 && m.at(3, 2) == 0 && m.at(3, 3) == 1;
  const Vec3 r0{m.at(0, 0), m.at(0, 1), m.at(0, 2)}, r1{m.at(1, 0), m.at(1, 1), m.at(1, 2)},
      r2{m.at(2, 0), m.at(2, 1), m.at(2, 2)}, t{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
  // Copied whole, then placed in place: each vertex is written once more, not made blank first.
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  Vertex* out = vertices.data() + base;
  for (const Vertex& in : other.vertices) {
    Vertex& v = *out++;
    const Vec3& p = in.position;
    v.position = affine ? Vec3{Dot(r0, p) + t.x, Dot(r1, p) + t.y, Dot(r2, p) + t.z} : m.MultiplyPoint(p);
    v.normal = Vec3{Dot(r0, in.normal), Dot(r1, in.normal), Dot(r2, in.normal)}.Normalized();
    v.uv = {in.uv.x * look.uvScale.x + look.uvOffset.x, in.uv.y * look.uvScale.y + look.uvOffset.y};
    // These multiply the values the insert above copied in, so a mesh that is itself a merge keeps
    // its earlier looks.
    v.gloss *= look.gloss;
    v.glow *= look.glow;
    v.color = Color(in.color.r * tint.r, in.color.g * tint.g, in.color.b * tint.b, in.color.a * tint.a);
    v.part = part;
    bounds_.min = Min(bounds_.min, v.position);
    bounds_.max = Max(bounds_.max, v.position);
  }
  size_t first = indices.size();
  indices.insert(indices.end(), other.indices.begin(), other.indices.end());
  // The copied indices count from other's first vertex: with 24 vertices already here, index 2
  // becomes 26.
  for (size_t k = first; k < indices.size(); ++k) indices[k] += base;
  if (m.Determinant3() < 0)  // mirrored: turn each triangle round so that it still faces out
    for (size_t k = first; k + 2 < indices.size(); k += 3) std::swap(indices[k + 1], indices[k + 2]);
  uploaded_ = false;
}

// `first` must be the start of a triangle and no greater than indices.size(). Kept triangles slide
// down over dropped ones in place, which works because `kept` never passes `t`. Vertices and
// bounds stay as they were.
void Mesh::DropUndersides(size_t first, float y) {
  size_t kept = first;
  for (size_t t = first; t + 2 < indices.size(); t += 3) {
    const Vec3& a = vertices[indices[t]].position;
    const Vec3& b = vertices[indices[t + 1]].position;
    const Vec3& c = vertices[indices[t + 2]].position;
    Vec3 n = Cross(b - a, c - a);
    // The cross product shows only that the triangle is level, whatever its winding; the vertex
    // normal tells down from up. 0.99 allows about 8 degrees of tilt. A triangle without area
    // gives 0 > 0 and is kept.
    bool under = a.y <= y && b.y <= y && c.y <= y && std::fabs(n.y) > 0.99f * n.Length() &&
                 vertices[indices[t]].normal.y < -0.99f;
    if (under) continue;
    indices[kept] = indices[t];
    indices[kept + 1] = indices[t + 1];
    indices[kept + 2] = indices[t + 2];
    kept += 3;
  }
  indices.resize(kept);
  uploaded_ = false;
}

// The vectors keep their capacity and the GL objects stay, so merging again reuses both.
void Mesh::Clear() {
  vertices.clear();
  indices.clear();
  closed = false;
  bounds_ = {};
  uploaded_ = false;
}

namespace {
// `c` is the centre, `u` and `v` are half the sides. In every call here u x v points against `n`,
// which makes the corners run counter-clockwise from outside in left-handed coordinates; swapping
// `u` and `v` would turn the face inside out. The texture's v is 0 along the +v side.
void AddQuad(Mesh& m, Vec3 c, Vec3 u, Vec3 v, Vec3 n, Vec2 uvScale = {1, 1}) {
  uint32_t b = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({c - u - v, n, {0, uvScale.y}});
  m.vertices.push_back({c + u - v, n, {uvScale.x, uvScale.y}});
  m.vertices.push_back({c + u + v, n, {uvScale.x, 0}});
  m.vertices.push_back({c - u + v, n, {0, 0}});
  m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// A surface of revolution around y: `profile` gives (radius, y, normal radial, normal y) per ring.
struct Ring {
  float r, y, nr, ny, v;
};
// Rings must run from bottom to top, or the triangles face inwards. Each ring has segments + 1
// vertices: the last lies on the first but has u = 1 instead of 0, so the texture does not run
// backwards across the seam. With 24 segments, one ring is 25 vertices further on than the last.
void AddLathe(Mesh& m, const std::vector<Ring>& rings, int segments) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (const Ring& ring : rings)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      float ca = std::cos(a), sa = std::sin(a);
      m.vertices.push_back({{ring.r * ca, ring.y, ring.r * sa},
                            Vec3(ring.nr * ca, ring.ny, ring.nr * sa).Normalized(),
                            {static_cast<float>(s) / segments, ring.v}});
    }
  uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < rings.size(); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      uint32_t a = base + r * stride + s, b = a + stride;
      m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
}

// The rim gets its own vertices rather than sharing the side's, as their normals differ and the
// edge must look sharp.
void AddDisc(Mesh& m, float y, float r, float ny, int segments) {
  uint32_t c = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    m.vertices.push_back(
        {{r * std::cos(a), y, r * std::sin(a)}, {0, ny, 0}, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    // The sign of `ny` sets the winding, so that top and bottom both face outwards.
    if (ny > 0) m.indices.insert(m.indices.end(), {c, c + 1 + s, c + 2 + s});
    else m.indices.insert(m.indices.end(), {c, c + 2 + s, c + 1 + s});
  }
}
}  // namespace

// Each face has its own four corners, 24 in all, because a shared corner could hold only one
// normal.
std::shared_ptr<Mesh> Mesh::Box() {
  auto m = std::make_shared<Mesh>();
  const float h = 0.5f;
  AddQuad(*m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
  AddQuad(*m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
  AddQuad(*m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
  AddQuad(*m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
  AddQuad(*m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
  AddQuad(*m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
  m->closed = true;
  m->MarkChanged();
  return m;
}

// Half sides of 5 make the 10 x 10 tile. `closed` stays false, as a sheet has no inside.
std::shared_ptr<Mesh> Mesh::Plane(float uvScale) {
  auto m = std::make_shared<Mesh>();
  AddQuad(*m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0}, {uvScale, uvScale});
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
  auto m = std::make_shared<Mesh>();
  AddQuad(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
  auto m = std::make_shared<Mesh>();
  AddLathe(*m, {{0.5f, -1, 1, 0, 1}, {0.5f, 1, 1, 0, 0}}, segments);
  AddDisc(*m, 1, 0.5f, 1, segments);
  AddDisc(*m, -1, 0.5f, -1, segments);
  m->closed = true;
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  std::vector<Ring> rs;
  for (int i = 0; i <= rings; ++i) {
    // At both poles the radius is practically 0, so one triangle of each pair there collapses to
    // nothing.
    float phi = kPi * i / rings;  // 0 at the bottom
    float r = std::sin(phi), y = -std::cos(phi);
    rs.push_back({0.5f * r, 0.5f * y, r, y, 1.0f - static_cast<float>(i) / rings});
  }
  AddLathe(*m, rs, segments);
  m->closed = true;
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  std::vector<Ring> rs;
  const float rad = 0.5f, half = 0.5f;  // cylinder part from -0.5 to 0.5, caps to +-1
  for (int i = 0; i <= rings; ++i) {
    float phi = 0.5f * kPi * i / rings;
    rs.push_back({rad * std::sin(phi), -half - rad * std::cos(phi), std::sin(phi), -std::cos(phi), 0});
  }
  // The lower cap ends at y = -0.5 and this one starts at 0.5 with the same radius, so joining
  // those two rings makes the straight wall.
  for (int i = 0; i <= rings; ++i) {
    float phi = 0.5f * kPi * i / rings;
    rs.push_back({rad * std::cos(phi), half + rad * std::sin(phi), std::cos(phi), std::sin(phi), 0});
  }
  // Texture v follows height rather than ring number, so the long wall is not squeezed: y = -1
  // gives 1, y = 0 gives 0.5, y = 1 gives 0.
  for (size_t i = 0; i < rs.size(); ++i) rs[i].v = 1.0f - (rs[i].y + 1) * 0.5f;
  AddLathe(*m, rs, segments);
  m->closed = true;
  m->MarkChanged();
  return m;
}

// Everyone asking for a name gets the same object, so changing it changes all its users. Unknown
// names are not cached.
std::shared_ptr<Mesh> Mesh::Named(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Mesh>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<Mesh> m;
  if (name == "box") m = Box();
  else if (name == "plane") m = Plane(4);
  else if (name == "quad") m = Quad();
  else if (name == "cylinder") (m = Cylinder())->simpler = Cylinder(6);
  else if (name == "sphere") (m = Sphere())->simpler = Sphere(8, 5);
  else if (name == "capsule") (m = Capsule())->simpler = Capsule(10, 3);
  else return nullptr;
  cache[name] = m;
  return m;
}

void Mesh::Bind() {
  // After a device change the old names mean nothing, so they are forgotten without being deleted
  // and everything is uploaded afresh.
  if (madeFor_ != GlDevice::Generation()) {
    vao_ = vbo_ = ibo_ = 0;
    uploaded_ = false;
    madeFor_ = GlDevice::Generation();
  }
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  // Must come before the buffers: the vertex array records the index buffer and attribute layout
  // bound while it is current. It is left bound for the draw.
  glBindVertexArray(vao_);
  if (!uploaded_) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, part)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, gloss)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, glow)));
    uploaded_ = true;
  }
}

}  // namespace eng
