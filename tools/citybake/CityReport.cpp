/*
 * Turns a built city into a JSON report and two PNG pictures, changing neither the scene nor the
 * model. CollectTraffic runs first: its id-sorted list feeds both MakeReport, which adds the cells
 * and placed visuals, and DrawMap, which lays the network over the city. ReportText then formats
 * the report as text. Both pictures share DrawCity, which paints ground first and placed objects
 * over it on a Canvas, using a MapFrame to turn world positions into pixels. The traffic entries
 * hold plain pointers into the scene, so the scene must outlive them and DrawMap must run while
 * those objects still exist.
 */
#include "tools/citybake/CityReport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <stb/stb_image_write.h>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "packages/city/CityPlacementRecord.h"
#include "packages/city/RoadPiece.h"
#include "packages/city/Waypoint.h"
#include "packages/traffic/JunctionController.h"
#include "packages/traffic/TrafficNode.h"
#include "tools/citybake/SceneWriter.h"

namespace citybake {
namespace {

// Yields 0 both for an empty reference and for an object without a Waypoint, matching the "0 for
// none" convention of TrafficEntry.
int IdOf(const eng::Ref<eng::GameObject>& r) {
  const eng::GameObject* g = r.Get();
  if (!g) return 0;
  const city::Waypoint* w = g->GetComponent<city::Waypoint>();
  return w ? w->id : 0;
}

}  // namespace

std::vector<TrafficEntry> CollectTraffic(const eng::Scene& scene, const city::CityModel& model,
                                         const eng::Vec3& offset) {
  std::vector<TrafficEntry> out;
  for (city::Waypoint* w : scene.FindObjectsOfType<city::Waypoint>()) {
    TrafficEntry e;
    e.object = &w->gameObject();
    eng::Vec3 p = w->transform().position() - offset;
    // Cell centres lie at whole multiples of the cell size once the offset is removed, so rounding
    // finds the nearest centre. With cells of 10 units, x = 14 gives 1.4 and cell 1, while x = 16
    // gives cell 2. Truncation would put both in cell 1. The model's cellSize.y is the extent
    // along z.
    e.cellX = static_cast<int>(std::lround(p.x / model.config.cellSize.x));
    e.cellZ = static_cast<int>(std::lround(p.z / model.config.cellSize.y));
    e.name = w->gameObject().name;
    e.id = w->id;
    // Empty links are kept as 0 rather than skipped, so positions in this list still match those
    // in the waypoint's own list.
    for (const auto& a : w->adjacentWaypoints) e.adjacent.push_back(a ? a->id : 0);
    if (auto* n = w->gameObject().GetComponent<traffic::TrafficNode>()) {
      e.isNode = true;
      e.previous = IdOf(n->previousNode);
      e.next = IdOf(n->nextNode);
      e.widthDistance = n->widthDistance;
    } else if (auto* j = w->gameObject().GetComponent<traffic::JunctionController>()) {
      e.wayCount = j->wayCount;
      e.ways[0] = IdOf(j->way1);
      e.ways[1] = IdOf(j->way2);
      e.ways[2] = IdOf(j->way3);
      e.ways[3] = IdOf(j->way4);
    }
    out.push_back(std::move(e));
  }
  // Stable, so entries that share an id stay in the order in which the scene returned them and the
  // report does not shuffle between runs over the same scene.
  std::stable_sort(out.begin(), out.end(), [](const TrafficEntry& a, const TrafficEntry& b) { return a.id < b.id; });
  return out;
}

// The json object keeps its keys sorted, so the order of the assignments below has no effect on
// the output: "cellSize" and "cells" come first and "visuals" last. The summary is stored as the
// caller passes it.
nlohmann::json MakeReport(const eng::Scene& scene, const city::GridCityBuilder& builder,
                          const std::vector<TrafficEntry>& traffic, const nlohmann::json& summary) {
  using nlohmann::json;
  const city::CityModel& model = builder.model();
  json r = json::object();
  r["summary"] = summary;
  r["size"] = {model.cells.width(), model.cells.length()};
  r["cellSize"] = {model.config.cellSize.x, model.config.cellSize.y};
  json cells = json::array();
  for (int x = 0; x < model.cells.width(); ++x)
    for (int z = 0; z < model.cells.length(); ++z)
      cells.push_back({{"x", x},
                       {"z", z},
                       {"type", city::CellTypeName(model.cells.At(x, z).type)},
                       {"piece", city::GetRoadPieceName(model.cells, x, z)}});
  r["cells"] = cells;

  json t = json::array();
  for (const TrafficEntry& e : traffic) {
    json o = {{"cell", {e.cellX, e.cellZ}},
              {"kind", e.isNode ? "node" : "junction"},
              {"name", e.name},
              {"id", e.id},
              {"adjacent", e.adjacent}};
    if (e.isNode) {
      o["previous"] = e.previous;
      o["next"] = e.next;
      o["widthDistance"] = e.widthDistance;
    } else {
      o["wayCount"] = e.wayCount;
      o["ways"] = {e.ways[0], e.ways[1], e.ways[2], e.ways[3]};
    }
    t.push_back(o);
  }
  r["traffic"] = t;

  json visuals = json::array();
  for (const auto& obj : scene.objects()) {
    if (!obj || obj->IsDestroyed()) continue;
    auto* rec = obj->GetComponent<city::CityPlacementRecord>();
    // Only visuals placed by this builder are listed; records that point to another builder, or to
    // none, are passed over.
    if (!rec || rec->builder.Get() != &builder.gameObject()) continue;
    eng::Vec3 e = rec->ruleRotation.EulerAngles();
    // Rounding to thousandths comes before the wrap so that an angle just short of a full turn
    // reads as zero: 359.9996 becomes 360 and then 0. In the other order it would be reported as
    // 360. Negative angles keep their sign, as fmod(-90, 360) is -90.
    for (int k = 0; k < 3; ++k) e[k] = std::fmod(std::round(e[k] * 1000.0f) / 1000.0f, 360.0f);
    visuals.push_back({{"marker", rec->markerName},
                       {"cell", {rec->cellX, rec->cellZ}},
                       {"template", rec->templateName},
                       {"selectionRule", rec->selectionRule},
                       {"transformRule", rec->transformRule},
                       {"rotation", {e.x, e.y, e.z}}});
  }
  r["visuals"] = visuals;
  RoundFloats(r);
  return r;
}

std::string ReportText(const nlohmann::json& report) {
  std::ostringstream out;
  out << "{\n";
  bool first = true;
  for (auto it = report.begin(); it != report.end(); ++it) {
    out << (first ? "" : ",\n") << " " << nlohmann::json(it.key()).dump() << ": ";
    first = false;
    // Only a non-empty array whose first element is an object is spread over lines; "size", a pair
    // of numbers, stays on one line, and an empty list prints as []. The emptiness test must
    // precede the [0] access, which has no valid element to return otherwise.
    if (!it.value().is_array() || it.value().empty() || !it.value()[0].is_object()) {
      out << it.value().dump();
      continue;
    }
    out << "[\n";
    for (size_t i = 0; i < it.value().size(); ++i)
      out << "  " << it.value()[i].dump() << (i + 1 < it.value().size() ? ",\n" : "\n");
    out << " ]";
  }
  out << "\n}\n";
  return out.str();
}

// Map ------------------------------------------------------------------------------------------

namespace {

struct Rgb {
  unsigned char r, g, b;
};

// An RGB picture of three bytes a pixel, stored row by row from the top. Shapes may hang over the
// edges, because Put drops pixels outside the picture; callers need no clipping of their own.
class Canvas {
 public:
  Canvas(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w * h * 3)) { Rect(0, 0, w, h, fill); }
  void Put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    size_t i = static_cast<size_t>((y * w_ + x) * 3);
    px_[i] = c.r;
    px_[i + 1] = c.g;
    px_[i + 2] = c.b;
  }
  // The right and bottom edges are exclusive, so rectangles that share a border neither overlap
  // nor leave a gap: 0 to 8 and 8 to 16 meet exactly. Corners given in reverse order draw nothing.
  void Rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) Put(x, y, c);
  }
  // Fills the pixels whose offset lies within the radius; radius 1 gives a plus sign of five
  // pixels.
  void Dot(float x, float y, int radius, Rgb c) {
    int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (dx * dx + dy * dy <= radius * radius) Put(cx + dx, cy + dy, c);
  }
  void Line(float x0, float y0, float x1, float y1, Rgb c) {
    // The step count follows the longer axis, which keeps steps under one pixel and the line free
    // of gaps. For a run of 10 pixels n is 11, giving 12 samples. The added 1 also keeps the
    // division below valid when both ends coincide.
    int n = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(n);
      Put(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)), c);
    }
  }
  std::vector<unsigned char> Png() const {
    std::vector<unsigned char> out;
    // The image writer takes a plain function pointer, so the lambda captures nothing and reaches
    // the output vector through the context argument. Bytes are appended, which works however many
    // pieces they arrive in.
    auto sink = [](void* ctx, void* data, int size) {
      auto* v = static_cast<std::vector<unsigned char>*>(ctx);
      v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(sink, &out, w_, h_, 3, px_.data(), w_ * 3)) out.clear();
    return out;
  }

 private:
  int w_, h_;
  std::vector<unsigned char> px_;
};

// Colour of the first MeshRenderer named `part` in the tree of `g`.
bool PartColour(const eng::GameObject& g, const std::string& part, Rgb& out) {
  // The object itself is tried before its descendants. Without a renderer or a material the
  // function returns false and leaves `out` untouched, so callers must test the result before
  // using the colour.
  const eng::Transform* t = g.name == part ? &g.transform() : g.transform().Find(part);
  const eng::MeshRenderer* r = t ? t->gameObject().GetComponent<eng::MeshRenderer>() : nullptr;
  if (!r || !r->sharedMaterial()) return false;
  const eng::Color& c = r->sharedMaterial()->color;
  // Clamping comes first because converting an out-of-range float to a byte is undefined. The
  // product is truncated, so 0.5 becomes 127.
  auto ch = [](float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  out = {ch(c.r), ch(c.g), ch(c.b)};
  return true;
}

}  // namespace

MapMark MapMarkOf(const std::string& templateName) {
  // A name without a slash is used whole: find_last_of then returns npos, and adding 1 wraps it to
  // 0.
  std::string base = templateName.substr(templateName.find_last_of('/') + 1);
  bool tree = false, light = false;
  size_t start = 0;
  // The name is split at underscores and whole words are compared. A trailing underscore leaves
  // start equal to the size, which is still a valid position for find and substr and yields one
  // last empty word. If both words occur, tree wins.
  while (start <= base.size()) {
    size_t end = base.find('_', start);
    std::string word = base.substr(start, end == std::string::npos ? std::string::npos : end - start);
    tree = tree || word == "tree";
    light = light || word == "light";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return tree ? MapMark::Tree : light ? MapMark::Light : MapMark::None;
}

namespace {

// Where a world point falls on a picture of `s` pixels a cell, +x to the right and +z up.
struct MapFrame {
  // Pixels per cell, and the number of cells along z, needed to flip the picture. The added half
  // moves a cell's centre to the middle of its square: with s = 8, L = 3 and cells of 10 units,
  // the world origin lands at x = 4, y = 20, the centre of the bottom left cell.
  int s, L;
  float csx, csz;
  float X(const eng::Vec3& p) const { return (p.x / csx + 0.5f) * static_cast<float>(s); }
  float Y(const eng::Vec3& p) const { return (static_cast<float>(L) - (p.z / csz + 0.5f)) * static_cast<float>(s); }
};

// The ground of every cell (roads with their kerbs, blocks, parks, the wall) and the placed
// buildings in their own colours; with `marks`, trees, lights, props and zebra stripes too.
Canvas DrawCity(const eng::Scene& scene, const city::CityModel& model, const MapFrame& f, bool marks) {
  const city::CellGrid& cells = model.cells;
  int W = cells.width(), L = cells.length(), s = f.s;
  Canvas canvas(W * s, L * s, {20, 20, 24});
  auto px = [&](const eng::Vec3& p) { return f.X(p); };
  auto py = [&](const eng::Vec3& p) { return f.Y(p); };

  const Rgb road{58, 58, 64}, walk{170, 170, 165}, park{76, 150, 64}, wall{120, 92, 64}, user{120, 80, 150};
  int curb = std::max(1, s / 6);
  for (int x = 0; x < W; ++x)
    for (int z = 0; z < L; ++z) {
      // Row 0 of the picture is the top, so z counts from the bottom: with L = 3 and s = 8, z = 0
      // starts at y = 16 and z = 2 at y = 0.
      int x0 = x * s, y0 = (L - 1 - z) * s, x1 = x0 + s, y1 = y0 + s;
      switch (cells.At(x, z).type) {
        case city::CellType::Road:
          canvas.Rect(x0, y0, x1, y1, road);
          // A kerb is painted on each side whose neighbour is not road, over the asphalt just
          // laid. The z + 1 neighbour is the upper edge. At the border this asks IsRoad about
          // cells outside the grid, so it must accept such coordinates.
          if (!cells.IsRoad(x + 1, z)) canvas.Rect(x1 - curb, y0, x1, y1, walk);
          if (!cells.IsRoad(x - 1, z)) canvas.Rect(x0, y0, x0 + curb, y1, walk);
          if (!cells.IsRoad(x, z + 1)) canvas.Rect(x0, y0, x1, y0 + curb, walk);
          if (!cells.IsRoad(x, z - 1)) canvas.Rect(x0, y1 - curb, x1, y1, walk);
          break;
        case city::CellType::House:
          canvas.Rect(x0, y0, x1, y1, walk);
          break;
        case city::CellType::Park:
          canvas.Rect(x0, y0, x1, y1, park);
          break;
        case city::CellType::CityWall:
          canvas.Rect(x0, y0, x1, y1, wall);
          break;
        case city::CellType::UserDefined:
          canvas.Rect(x0, y0, x1, y1, user);
          break;
        case city::CellType::Empty:
          break;
      }
    }

  // Placed visuals: buildings in their own colour, trees, lights and zebra stripes where they stand.
  for (const auto& o : scene.objects()) {
    if (!o || o->IsDestroyed()) continue;
    auto* rec = o->GetComponent<city::CityPlacementRecord>();
    if (!rec) continue;
    eng::Vec3 p = o->transform().position();
    const std::string& t = rec->templateName;
    Rgb c;
    if (PartColour(*o, "Building", c)) {
      const eng::Transform* b = o->transform().Find("Building");
      eng::Vec3 half = eng::Scale(b->lossyScale(), {0.5f, 0, 0.5f});
      eng::Vec3 bp = b->position();
      // The z parts of the two corners are swapped between top and bottom because y grows
      // downwards while z grows upwards. Rect would draw nothing with them the other way round.
      canvas.Rect(static_cast<int>(px(bp - half)), static_cast<int>(py(bp + half)), static_cast<int>(px(bp + half)),
                  static_cast<int>(py(bp - half)), c);
    } else if (!marks) {
      // The tile picture stops here, after buildings, so everything tested below belongs to the
      // full map only.
      continue;
    } else if (MapMarkOf(t) == MapMark::Tree) {
      canvas.Dot(px(p), py(p), std::max(1, s / 6), {30, 96, 40});
    } else if (MapMarkOf(t) == MapMark::Light) {
      canvas.Dot(px(p), py(p), std::max(1, s / 10), {250, 220, 90});
    } else if (o->CompareTag("Interactable")) {
      canvas.Dot(px(p), py(p), std::max(1, s / 12), {230, 120, 40});
    } else if (const eng::Transform* stripes = o->transform().Find("Stripes")) {
      eng::Vec3 sp = stripes->position();
      int r = std::max(1, s / 5);
      // The mark has a fixed upright shape whatever way the crossing faces. With s = 20, r is 4
      // and the mark is 5 pixels wide and 9 tall.
      canvas.Rect(static_cast<int>(px(sp)) - r / 2, static_cast<int>(py(sp)) - r, static_cast<int>(px(sp)) + r / 2 + 1,
                  static_cast<int>(py(sp)) + r + 1, {240, 240, 240});
    }
  }
  return canvas;
}

MapFrame FrameOf(const city::CityModel& model, int s) {
  return {s, model.cells.length(), model.config.cellSize.x, model.config.cellSize.y};
}

}  // namespace

std::vector<unsigned char> DrawTilePicture(const eng::Scene& scene, const city::CityModel& model) {
  int side = std::max(1, std::max(model.cells.width(), model.cells.length()));
  // Small cities stop at 8 pixels a cell and large ones at 2, so the picture can miss the target
  // size: 40 cells give 4 pixels each and 160 in all, 10 cells give 80, and 200 cells give 400.
  int s = std::clamp(kTilePicturePixels / side, 2, 8);
  return DrawCity(scene, model, FrameOf(model, s), false).Png();
}

std::vector<unsigned char> DrawMap(const eng::Scene& scene, const city::CityModel& model,
                                   const std::vector<TrafficEntry>& traffic) {
  int W = model.cells.width(), L = model.cells.length();
  int s = std::clamp(1024 / std::max(1, std::max(W, L)), 4, 24);  // pixels per cell
  MapFrame frame = FrameOf(model, s);
  Canvas canvas = DrawCity(scene, model, frame, true);
  auto px = [&](const eng::Vec3& p) { return frame.X(p); };
  auto py = [&](const eng::Vec3& p) { return frame.Y(p); };

  // Traffic network: links, then nodes and junctions on top.
  std::map<int, const TrafficEntry*> byId;
  // Ids are expected to be unique; of two entries with the same id, the later one is the target of
  // links.
  for (const TrafficEntry& e : traffic) byId[e.id] = &e;
  for (const TrafficEntry& e : traffic)
    for (int a : e.adjacent) {
      auto it = byId.find(a);
      // A link listed at both ends is drawn once, from the end with the lower id: 3 to 7 is drawn
      // when visiting 3 and skipped when visiting 7. Ids that match no entry are ignored.
      if (it == byId.end() || a < e.id) continue;
      eng::Vec3 p0 = e.object->transform().position(), p1 = it->second->object->transform().position();
      canvas.Line(px(p0), py(p0), px(p1), py(p1), {90, 170, 255});
    }
  for (const TrafficEntry& e : traffic) {
    eng::Vec3 p = e.object->transform().position();
    if (e.isNode) canvas.Dot(px(p), py(p), std::max(1, s / 8), {80, 230, 230});
    else {
      int r = std::max(1, s / 6);
      int cx = static_cast<int>(px(p)), cy = static_cast<int>(py(p));
      canvas.Rect(cx - r, cy - r, cx + r + 1, cy + r + 1, {230, 60, 50});
    }
  }
  return canvas.Png();
}

}  // namespace citybake
