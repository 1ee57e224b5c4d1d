/*
 * Turns discs, line segments and arrows into outlines of points, which Polygon() stores with their
 * colour in the order they were asked for.
 */
#include "engine/ui/Shapes.h"

#include <cmath>

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(Shapes, "Shapes") { c.Base<Graphic>(); }

void Shapes::Polygon(std::vector<Vec2> points, const Color& c) {
  // Drops what could not be seen, so the other methods need no such check; a disc of two segments
  // adds nothing.
  if (points.size() < 3 || c.a <= 0.001f) return;
  shapes_.push_back({std::move(points), c});
}

void Shapes::Disc(Vec2 centre, float radius, const Color& c, int segments) {
  std::vector<Vec2> p;
  p.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    p.push_back({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius});
  }
  Polygon(std::move(p), c);
}

void Shapes::Segment(Vec2 a, Vec2 b, float width, const Color& c) {
  Vec2 d{b.x - a.x, b.y - a.y};
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  // Coinciding ends have no direction, and the division below would fail.
  if (len < 1e-6f) return;
  // Half the width, square to the line: from (0, 0) to (10, 0) at width 4, n is (0, 2).
  Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
  Polygon({{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y}}, c);
}

void Shapes::Arrow(Vec2 centre, float heading, float length, float width, const Color& c) {
  // Heading is in radians: 0 gives (0, 1), and a quarter turn gives (1, 0).
  Vec2 f{std::sin(heading), std::cos(heading)};  // clockwise from up
  Vec2 s{f.y, -f.x};                             // to the arrow's right
  Vec2 tip{centre.x + f.x * length * 0.5f, centre.y + f.y * length * 0.5f};
  Vec2 back{centre.x - f.x * length * 0.5f, centre.y - f.y * length * 0.5f};
  Polygon({tip, {back.x + s.x * width * 0.5f, back.y + s.y * width * 0.5f},
           {back.x - s.x * width * 0.5f, back.y - s.y * width * 0.5f}},
          c);
}

}  // namespace eng
