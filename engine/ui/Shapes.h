#pragma once
// Flat convex shapes drawn by code on an interface element: rotated arrows, discs, diamonds,
// patches of a map. Points are canvas units from the centre of the element's rectangle, y up;
// the owner refills the list when what it shows changes (each frame for moving marks).
#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Shapes : public Graphic {
 public:
  struct Shape {
    std::vector<Vec2> points;  // a convex outline, in order (either winding)
    Color color;
  };

  Shapes() { raycastTarget = false; }

  void Clear() { shapes_.clear(); }
  void Polygon(std::vector<Vec2> points, const Color& c);
  void Disc(Vec2 centre, float radius, const Color& c, int segments = 16);
  // A bar of `width` from a to b.
  void Segment(Vec2 a, Vec2 b, float width, const Color& c);
  // A triangle pointing along `heading` (radians clockwise from up), its tip `length` ahead of
  // `centre` and its base `width` across.
  void Arrow(Vec2 centre, float heading, float length, float width, const Color& c);

  const std::vector<Shape>& shapes() const { return shapes_; }

 private:
  std::vector<Shape> shapes_;
};

}  // namespace eng
