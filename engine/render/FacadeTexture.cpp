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

Color Lit(Color c) { return {c.r, c.g, c.b, 0}; }  // a pane that lights up after dark
Color Shaded(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

const Color kWall{1, 1, 1, 1};
const Color kTrim{0.72f, 0.72f, 0.74f, 1};     // frames, sills, plinth, mullions
const Color kGlass{0.30f, 0.36f, 0.46f, 1};    // a dark pane catching the sky
const Color kBlind{0.80f, 0.74f, 0.60f, 1};    // a pane with the blind down
const Color kShop{0.22f, 0.28f, 0.34f, 1};     // shop glass
const Color kDoor{0.16f, 0.12f, 0.10f, 1};
const Color kShutter{0.36f, 0.42f, 0.30f, 1};  // old-town window shutters, painted
const Color kWood{0.40f, 0.26f, 0.16f, 1};
const Color kTower{0.24f, 0.34f, 0.42f, 1};    // curtain-wall glass
const Color kSpandrel{0.55f, 0.58f, 0.62f, 1};
const Color kRib{0.82f, 0.82f, 0.84f, 1};      // the shadowed edge of a panel rib
const Color kRoller{0.62f, 0.63f, 0.64f, 1};

// A pane of glass: lit after dark for about two windows in five.
Color Pane(Color glass, int col, int row, int by, int paneTop) {
  float n = BayNoise(col, row);
  Color c = Shaded(glass, 0.85f + 0.3f * n + 0.004f * static_cast<float>(by - paneTop));  // sky brighter up
  return BayNoise(row, col + 17) < 0.4f ? Lit(c) : c;
}

// A shop window: most are lit after dark, some shops have closed.
Color ShopGlass(int col) { return BayNoise(col, 99) < 0.7f ? Lit(kShop) : kShop; }

// Classic ground storey: pillars between the bays, a plinth, a shop window or a door with a
// transom, a sign band at the top.
Color ClassicShop(int col, int bx, int by) {
  if (bx < 5 || bx >= kBay - 5) return kWall;  // pillars (and the atlas's plain corners)
  if (by >= 1 && by < 4) return kTrim;         // plinth
  if (by >= 50) return kWall;                  // sign band
  if (col % 2 == 1) {
    if (Inside(bx, by, 22, 4, 42, 40)) return kDoor;
    if (Inside(bx, by, 20, 4, 44, 42)) return kTrim;
    if (by >= 42 && by < 48) return ShopGlass(col);  // transom
    return kWall;
  }
  if (by >= 36 && by < 39) return kTrim;  // transom bar
  if (bx >= 31 && bx < 33) return kTrim;  // mullion
  if (by >= 4 && by < 48) return ShopGlass(col);
  return kWall;
}

// Classic upper storey: one framed window per bay over a sill, some blinds down.
Color ClassicWindow(int col, int row, int bx, int by) {
  if (Inside(bx, by, 12, 10, 52, 14)) return kTrim;  // sill
  if (!Inside(bx, by, 14, 14, 50, 54)) return kWall;
  if (!Inside(bx, by, 16, 16, 48, 52) || (bx >= 31 && bx < 33)) return kTrim;  // frame, mullion
  if (BayNoise(col, row) < 0.22f && by >= 34) return kBlind;  // blind half down
  return Pane(kGlass, col, row, by, 16);
}

// Old town: an arched door or a small shop window in a stone surround, no sign band.
Color OldTownShop(int col, int bx, int by) {
  if (by < 4) return kTrim;  // stone plinth
  int dx = bx - 32;  // the arches round off towards their crown
  if (col % 2 == 0) {
    if (Inside(bx, by, 18, 6, 46, 52) && by < 52 - (dx * dx) / 40) return by < 10 ? kTrim : ShopGlass(col);
    return kWall;
  }
  if (Inside(bx, by, 20, 4, 44, 50) && by < 50 - (dx * dx) / 36) return (bx == 32 || bx == 31) ? kDoor : kWood;
  return kWall;
}

// Old town upper storey: a tall narrow window between two shutters.
Color OldTownWindow(int col, int row, int bx, int by) {
  if (Inside(bx, by, 20, 8, 44, 11)) return kTrim;  // sill
  if (Inside(bx, by, 12, 11, 20, 56) || Inside(bx, by, 44, 11, 52, 56))
    return (by % 6 < 2) ? Shaded(kShutter, 0.8f) : kShutter;  // louvred shutters
  if (!Inside(bx, by, 20, 11, 44, 56)) return kWall;
  if (!Inside(bx, by, 22, 13, 42, 54) || by == 38 || by == 37) return kTrim;  // frame, transom
  return Pane(kGlass, col, row, by, 13);
}

// Glass tower: a lobby of tall glass between dark columns, a revolving door in every other bay.
Color GlassLobby(int col, int bx, int by) {
  if (bx < 4 || bx >= kBay - 4) return kWall;
  if (by >= 56) return kSpandrel;  // the lobby's canopy line
  if (col % 2 == 1 && Inside(bx, by, 24, 2, 40, 34)) return (bx == 32) ? kTrim : kDoor;
  if (bx == 31 || bx == 32 || by == 34) return kTrim;
  return Lit(Shaded(kTower, 0.9f));
}

// Glass tower storey: floor-to-ceiling panes with thin mullions over a spandrel band.
Color GlassWindow(int col, int row, int bx, int by) {
  if (by < 10) return kSpandrel;
  if (bx < 2 || bx >= kBay - 2 || bx == 31 || bx == 32) return kTrim;  // mullions
  return Pane(kTower, col, row, by, 10);
}

// Industrial ground storey: a roller-shutter loading door in every other bay, ribbed panels.
Color IndustrialDoor(int col, int bx, int by) {
  if (col % 2 == 0 && Inside(bx, by, 6, 0, 58, 50)) {
    if (bx < 9 || bx >= 55 || by >= 47) return kTrim;  // door frame
    return (by % 4 == 0) ? Shaded(kRoller, 0.8f) : kRoller;
  }
  if (Inside(bx, by, 40, 0, 54, 34) && col % 2 == 1) return kDoor;  // a side door
  return (bx % 8 == 0) ? kRib : kWall;
}

// Industrial storey: ribbed panels, with a strip of small high windows on every other storey.
Color IndustrialWindow(int col, int row, int bx, int by) {
  if (row % 2 == 0 && Inside(bx, by, 4, 36, 60, 52)) {
    if (by == 36 || by == 51 || bx % 14 < 2) return kTrim;  // the strip's frame and bars
    return Pane(kGlass, col, row, by, 36);
  }
  return (bx % 8 == 0) ? kRib : kWall;
}

// One texel: `row` counts storeys down the band, `bx` and `by` are pixels across the bay and up
// from the bottom of the storey.
Color Texel(FacadeStyle style, int col, int row, int bx, int by) {
  bool ground = row == kFacadeFloors - 1;
  switch (style) {
    case FacadeStyle::OldTown: return ground ? OldTownShop(col, bx, by) : OldTownWindow(col, row, bx, by);
    case FacadeStyle::Glass: return ground ? GlassLobby(col, bx, by) : GlassWindow(col, row, bx, by);
    case FacadeStyle::Industrial: return ground ? IndustrialDoor(col, bx, by) : IndustrialWindow(col, row, bx, by);
    case FacadeStyle::Classic: break;
  }
  return ground ? ClassicShop(col, bx, by) : ClassicWindow(col, row, bx, by);
}
}  // namespace

std::shared_ptr<Texture2D> MakeFacadeTexture() {
  const int w = kFacadeBays * kBay, h = kFacadeRows * kBay, band = kFacadeFloors * kBay;
  auto t = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto style = static_cast<FacadeStyle>(y / band);
      int row = (y % band) / kBay;
      // by: pixels up from the bottom of the storey (pixel rows run down a face).
      t->SetPixel(x, y, Texel(style, x / kBay, row, x % kBay, kBay - 1 - y % kBay));
    }
  // The corners are plain wall whatever the bands hold there.
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) t->SetPixel(x, y, kWall);
  return t;
}

}  // namespace eng
