#pragma once
// Draws the interface: coloured and textured quads, nine-sliced rounded panels and text, in
// window pixels (origin top-left), batched by texture. Text is rasterised from DejaVu Sans with
// stb_truetype at the exact pixel size it is drawn at, so it stays crisp at any window size.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiRect.h"

namespace eng {

class UiPainter {
 public:
  void Begin(int screenW, int screenH);
  void Quad(const UiRect& r, const Color& c, unsigned texture = 0, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1);
  // A filled convex polygon in window pixels, its points in order.
  void Polygon(const Vec2* points, size_t count, const Color& c);
  // A rounded panel; `radius` in pixels.
  void RoundedRect(const UiRect& r, const Color& c, float radius);
  void DrawText(const UiRect& r, const std::string& text, float pixelSize, const Color& c, TextAnchor align, bool bold,
                bool wrap, bool shadow);
  void End();

  // Width in pixels of one line of text (layout and tests; needs no device).
  static float MeasureLine(const std::string& text, float pixelSize, bool bold);

 private:
  struct V {
    float x, y, u, v, r, g, b, a;
  };
  void Flush();
  std::vector<V> verts_;
  unsigned texture_ = 0;
  int w_ = 0, h_ = 0;
  unsigned vao_ = 0, vbo_ = 0;
  unsigned long gen_ = 0;  // device generation of vao_ and vbo_
};

}  // namespace eng
