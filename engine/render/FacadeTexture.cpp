#include "engine/render/FacadeTexture.h"

#include <cstdint>

#include "engine/render/Texture.h"

namespace eng {

namespace {
constexpr int kBay = 64;  // pixels per bay and per storey

// Deterministic hash in [0, 1) per bay, so windows differ but the atlas is the same every run.
float BayNoise(int col, int row) {
  uint32_t h = static_cast<uint32_t>(col) * 374761393u + static_cast<uint32_t>(row) * 668265263u + 977u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

bool Inside(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

const Color kWall{1, 1, 1, 1};
const Color kTrim{0.72f, 0.72f, 0.74f, 1};     // frames, sills, plinth, mullions
const Color kGlass{0.30f, 0.36f, 0.46f, 1};    // a dark pane catching the sky
const Color kBlind{0.80f, 0.74f, 0.60f, 1};    // a pane with the blind down
const Color kShop{0.22f, 0.28f, 0.34f, 1};     // shop glass
const Color kDoor{0.16f, 0.12f, 0.10f, 1};

// The ground storey: pillars between the bays, a plinth, a shop window or a door with a
// transom, a sign band at the top.
Color ShopFront(int col, int bx, int by) {
  if (bx < 5 || bx >= kBay - 5) return kWall;  // pillars (and the atlas's plain corners)
  if (by >= 1 && by < 4) return kTrim;         // plinth
  if (by >= 50) return kWall;                  // sign band
  bool door = col % 2 == 1;
  if (door) {
    if (Inside(bx, by, 22, 4, 42, 40)) return kDoor;
    if (Inside(bx, by, 20, 4, 44, 42)) return kTrim;
    if (by >= 42 && by < 48) return kShop;  // transom
    return kWall;
  }
  if (by >= 36 && by < 39) return kTrim;  // transom bar
  if (bx >= 31 && bx < 33) return kTrim;  // mullion
  if (by >= 4 && by < 48) return kShop;
  return kWall;
}

// An upper storey: one framed window per bay over a sill.
Color Window(int col, int row, int bx, int by) {
  if (Inside(bx, by, 12, 10, 52, 14)) return kTrim;  // sill
  if (!Inside(bx, by, 14, 14, 50, 54)) return kWall;
  if (!Inside(bx, by, 16, 16, 48, 52) || (bx >= 31 && bx < 33)) return kTrim;  // frame, mullion
  float n = BayNoise(col, row);
  if (n < 0.22f && by >= 34) return kBlind;  // blind half down
  float shade = 0.85f + 0.3f * n + 0.004f * static_cast<float>(by - 16);  // sky reflected brighter up
  return {kGlass.r * shade, kGlass.g * shade, kGlass.b * shade, 1};
}
}  // namespace

std::shared_ptr<Texture2D> MakeFacadeTexture() {
  const int w = kFacadeBays * kBay, h = kFacadeFloors * kBay, shopTop = h - kBay;
  auto t = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int col = x / kBay, bx = x % kBay;
      // by: pixels up from the bottom of the storey (pixel rows run down a face).
      t->SetPixel(x, y, y >= shopTop ? ShopFront(col, bx, y - shopTop) : Window(col, y / kBay, bx, kBay - 1 - y % kBay));
    }
  return t;
}

}  // namespace eng
