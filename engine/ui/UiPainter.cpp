/*
 * Batches rectangles, convex polygons and text into textured triangles and draws them with one
 * shader. Text passes from UTF-8 to code points, to lines, to glyph quads cut from a packed atlas;
 * rounded rectangles are cut from a disc texture. The vertex list holds one texture at a time, so
 * a call that needs another flushes first and paint order stays call order. Begin must come before
 * the drawing calls and End after them, because End sends the last batch. Fonts and atlas bitmaps
 * stay in memory, while GL names belong to one device and are made again for the next.
 */
#include "engine/ui/internal/UiPainter.h"

#include <GLES3/gl3.h>
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GlShaders.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

const char* const kFontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// `info` keeps pointers into `data`, since stb_truetype does not copy the file, so the bytes must
// stay in place and unchanged while the font is in use.
struct FontFile {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
};

// Each file is tried once and the outcome is kept, so a missing font logs one error instead of one
// per text drawn. Callers must check `ok` before using `info`.
FontFile& LoadFont(bool bold) {
  static FontFile files[2];
  static bool tried[2] = {false, false};
  FontFile& f = files[bold ? 1 : 0];
  if (!tried[bold ? 1 : 0]) {
    tried[bold ? 1 : 0] = true;
    std::ifstream in(kFontFiles[bold ? 1 : 0], std::ios::binary);
    f.data.assign(std::istreambuf_iterator<char>(in), {});
    f.ok = !f.data.empty() && stbtt_InitFont(&f.info, f.data.data(), 0);
    if (!f.ok)
      Log::Error(std::string("cannot read the interface font ") + kFontFiles[bold ? 1 : 0] + ": texts are not drawn");
  }
  return f;
}

constexpr int kFirst = 32, kCount = 224;  // printable ASCII and Latin-1

// A glyph atlas for one font at one pixel size.
struct Atlas {
  int size = 0, dim = 0;
  // Indexed by Glyph(), not by code point.
  std::vector<stbtt_packedchar> chars = std::vector<stbtt_packedchar>(kCount);
  std::vector<unsigned char> bitmap;  // coverage, dim x dim
  unsigned tex = 0;
  unsigned long madeFor = 0;  // device generation `tex` belongs to
  float ascent = 0, lineHeight = 0;
};

// Uploads the atlas to the current device (once per device).
unsigned AtlasTexture(Atlas& a) {
  // Generation 0 is treated as no device: the result is 0 and DrawText draws nothing.
  unsigned long d = GlDevice::Generation();
  if (!d) return 0;
  // A texture name means nothing to a later device, so a change of generation uploads the kept
  // bitmap again.
  if (a.madeFor == d && a.tex) return a.tex;
  a.madeFor = d;
  // White glyphs with coverage in alpha, so one shader draws text and images alike.
  std::vector<unsigned char> rgba(a.bitmap.size() * 4);
  for (size_t i = 0; i < a.bitmap.size(); ++i) {
    rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = a.bitmap[i];
  }
  glGenTextures(1, &a.tex);
  glBindTexture(GL_TEXTURE_2D, a.tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, a.dim, a.dim, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return a.tex;
}

// Builds the atlas on first use of a weight and pixel size, then reuses it. Entries are not
// removed, so the returned pointer stays valid. Null means that the font could not be read.
Atlas* GetAtlas(bool bold, int px) {
  static std::map<std::pair<bool, int>, std::unique_ptr<Atlas>> atlases;
  auto key = std::make_pair(bold, px);
  if (auto it = atlases.find(key); it != atlases.end()) return it->second.get();
  FontFile& f = LoadFont(bold);
  if (!f.ok) return nullptr;
  auto a = std::make_unique<Atlas>();
  a->size = px;
  float scale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(px));
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&f.info, &asc, &desc, &gap);
  a->ascent = asc * scale;
  // `desc` is negative for depth below the baseline, so subtracting it adds: 1900 - (-480) gives
  // 2380 font units before scaling.
  a->lineHeight = (asc - desc + gap) * scale;
  std::vector<unsigned char> bitmap;
  // Doubles the side from 256 and stops at the first one that holds all the glyphs, so small sizes
  // keep small textures. Each try starts from a cleared bitmap, because a failed pack leaves some
  // glyphs behind.
  for (a->dim = 256; a->dim <= 4096; a->dim *= 2) {
    bitmap.assign(static_cast<size_t>(a->dim) * a->dim, 0);
    stbtt_pack_context pc;
    // One pixel of padding keeps linear filtering from picking up the neighbouring glyph.
    stbtt_PackBegin(&pc, bitmap.data(), a->dim, a->dim, 0, 1, nullptr);
    // Must be set before packing. Doubling the horizontal resolution keeps glyphs smooth at
    // fractional pen positions.
    stbtt_PackSetOversampling(&pc, 2, 1);
    bool ok = stbtt_PackFontRange(&pc, f.data.data(), 0, static_cast<float>(px), kFirst, kCount, a->chars.data());
    stbtt_PackEnd(&pc);
    if (ok) break;
  }
  a->bitmap = std::move(bitmap);
  Atlas* raw = a.get();
  atlases[key] = std::move(a);
  return raw;
}

// Decodes UTF-8 into code points; unknown characters become '?'.
std::vector<int> Decode(const std::string& s) {
  std::vector<int> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // A byte that is no lead byte stands for itself. Otherwise the lead byte gives the length and
    // the top bits, and each following byte adds six: C3 A9 becomes 3 << 6 | 0x29 = 233.
    int cp = c, len = 1;
    if (c >= 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      len = 2;
    }
    // The size test stops a sequence cut off by the end of the string from reading past it.
    for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    out.push_back(cp);
  }
  return out;
}

// Index into Atlas::chars: 'A' (65) gives 33, and a code point outside 32 to 255 gives 31, the
// slot of '?'.
int Glyph(int cp) { return (cp >= kFirst && cp < kFirst + kCount) ? cp - kFirst : '?' - kFirst; }

// Pixel width of the code points in [from, to), summed without kerning, just as the pen moves in
// DrawText.
float Advance(const Atlas& a, const std::vector<int>& cps, size_t from, size_t to) {
  float w = 0;
  for (size_t i = from; i < to; ++i) w += a.chars[static_cast<size_t>(Glyph(cps[i]))].xadvance;
  return w;
}

// A white disc with a soft edge, from which RoundedRect cuts its corners. It is made once per
// device and kept among that device's resources; 0 means no device.
unsigned RoundedTexture() {
  struct Rounded {
    unsigned tex = 0;
  };
  GlDevice* device = GlDevice::Get();
  if (!device) return 0;
  // A reference, so glGenTextures below stores the name in the device's resource.
  unsigned& tex = device->Resource<Rounded>().tex;
  if (tex) return tex;
  const int n = 64;
  const float r = 32;
  std::vector<unsigned char> px(static_cast<size_t>(n) * n * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // With r equal to half of n the subtracted term is 0, so dx and dy are plain distances from
      // the disc's centre to the pixel's centre.
      float dx = std::max(0.0f, std::fabs(x + 0.5f - n / 2.0f) - (n / 2.0f - r));
      float dy = std::max(0.0f, std::fabs(y + 0.5f - n / 2.0f) - (n / 2.0f - r));
      float d = std::sqrt(dx * dx + dy * dy);
      // Alpha falls from 1 to 0 across one pixel at the rim: full at d = 31.5, half at 32, none at
      // 32.5.
      px[(static_cast<size_t>(y) * n + x) * 4 + 3] =
          static_cast<unsigned char>(std::lround(Clamp01(r - d + 0.5f) * 255));
    }
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

}  // namespace

void UiPainter::Begin(int screenW, int screenH) {
  w_ = screenW;
  h_ = screenH;
  verts_.clear();
  texture_ = 0;
}

// Rectangles are in window pixels, y down. Texture 0 stands for plain white, which leaves just the
// colour.
void UiPainter::Quad(const UiRect& r, const Color& c, unsigned texture, float u0, float v0, float u1, float v1) {
  if (c.a <= 0.001f) return;
  if (!texture) texture = Texture2D::White()->glHandle();
  if (texture != texture_) {
    // Must run before `texture_` changes, because Flush binds `texture_` for the vertices already
    // queued.
    Flush();
    texture_ = texture;
  }
  float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  V a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
  V d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
  verts_.insert(verts_.end(), {a, b, d, a, d, e});
}

// Cuts the outline into a fan around point 0, which is right just for convex shapes: five points
// give three triangles. Either winding works because Flush turns culling off.
void UiPainter::Polygon(const Vec2* points, size_t count, const Color& c) {
  if (count < 3 || c.a <= 0.001f) return;
  unsigned white = Texture2D::White()->glHandle();
  if (white != texture_) {
    Flush();
    texture_ = white;
  }
  auto at = [&](size_t i) { return V{points[i].x, points[i].y, 0.5f, 0.5f, c.r, c.g, c.b, c.a}; };
  for (size_t i = 1; i + 1 < count; ++i) verts_.insert(verts_.end(), {at(0), at(i), at(i + 1)});
}

void UiPainter::RoundedRect(const UiRect& r, const Color& c, float radius) {
  // Limits the radius to half the shorter side, so a 100 x 20 bar asked for 14 gets 10 and ends in
  // half circles.
  radius = std::max(0.0f, std::min({radius, r.w * 0.5f, r.h * 0.5f}));
  if (radius < 1) {
    Quad(r, c);
    return;
  }
  unsigned t = RoundedTexture();
  float xs[4] = {r.x, r.x + radius, r.x + r.w - radius, r.x + r.w};
  float ys[4] = {r.y, r.y + radius, r.y + r.h - radius, r.y + r.h};
  // Corner cells each show a quarter of the disc. Middle cells have equal coordinates at both
  // edges, so they stretch the disc's centre without distorting the corners.
  float us[4] = {0, 0.5f, 0.5f, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        Quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, c, t, us[i], us[j], us[i + 1], us[j + 1]);
}

// Rounds the size as DrawText does, so both use the same atlas and widths agree: 12.6 measures at
// 13. Newlines do not split the text here.
float UiPainter::MeasureLine(const std::string& text, float pixelSize, bool bold) {
  Atlas* a = GetAtlas(bold, std::max(4, static_cast<int>(std::lround(pixelSize))));
  if (!a) return 0;
  std::vector<int> cps = Decode(text);
  return Advance(*a, cps, 0, cps.size());
}

void UiPainter::DrawText(const UiRect& r, const std::string& text, float pixelSize, const Color& c, TextAnchor align,
                         bool bold, bool wrap, bool shadow) {
  if (text.empty() || c.a <= 0.001f) return;
  Atlas* a = GetAtlas(bold, std::max(4, static_cast<int>(std::lround(pixelSize))));
  // The upload has to come before the passes below, which read a->tex directly.
  if (!a || !AtlasTexture(*a)) return;
  std::vector<int> cps = Decode(text);
  // Break into lines: at newlines, and at spaces when a line would leave the rectangle.
  std::vector<std::pair<size_t, size_t>> lines;
  size_t start = 0;
  // `<=` lets a text that ends in a newline keep its empty last line: "a" plus a newline gives the
  // ranges [0, 1) and [2, 2).
  while (start <= cps.size()) {
    size_t end = start;
    size_t lastSpace = std::string::npos;
    float width = 0;
    while (end < cps.size() && cps[end] != '\n') {
      float adv = a->chars[static_cast<size_t>(Glyph(cps[end]))].xadvance;
      // Goes back to the last space on the line. A word with no space before it on its line is not
      // split and runs past the edge.
      if (wrap && width + adv > r.w && lastSpace != std::string::npos) {
        end = lastSpace;
        break;
      }
      if (cps[end] == ' ') lastSpace = end;
      width += adv;
      ++end;
    }
    lines.push_back({start, end});
    if (end >= cps.size()) break;
    // Steps over the newline or space that ended the line, so it is not drawn and each turn moves
    // forward.
    start = end + 1;
  }
  // Relies on the declaration order of TextAnchor, three columns to a row: LowerCenter is 7, so
  // column 1 and row 2.
  int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  float total = a->lineHeight * static_cast<float>(lines.size());
  float y = row == 0 ? r.y : (row == 1 ? r.y + (r.h - total) * 0.5f : r.y + r.h - total);
  auto pass = [&](float ox, float oy, const Color& color) {
    float ly = y;
    for (auto [from, to] : lines) {
      float w = Advance(*a, cps, from, to);
      float x = col == 0 ? r.x : (col == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w);
      // The line start and the baseline snap to whole pixels to keep glyphs crisp; the offset
      // comes afterwards, so the shadow keeps the same distance on every line.
      x = std::round(x) + ox;
      float baseline = std::round(ly + a->ascent) + oy;
      for (size_t i = from; i < to; ++i) {
        stbtt_aligned_quad q;
        // Also moves `x` on by the glyph's advance, which is what places the next one.
        stbtt_GetPackedQuad(a->chars.data(), a->dim, a->dim, Glyph(cps[i]), &x, &baseline, &q, 0);
        Quad({q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0}, color, a->tex, q.s0, q.t0, q.s1, q.t1);
      }
      ly += a->lineHeight;
    }
  };
  if (shadow) {
    // The offset grows with the text, 2 pixels at size 28, and is at least 1. The shadow goes
    // first so that the text covers it, and its alpha follows the text's fade.
    float o = std::max(1.0f, std::round(pixelSize / 14));
    pass(o, o, Color(0, 0, 0, c.a * 0.55f));
  }
  pass(0, 0, c);
}

void UiPainter::Flush() {
  if (verts_.empty()) return;
  GlPrograms* gp = Programs();
  if (!gp) {
    // Without programs the batch is dropped, so the list does not grow from call to call.
    verts_.clear();
    return;
  }
  // The old names belong to an earlier device; zeroing them makes the block below create new ones.
  if (gen_ != GlDevice::Generation()) {
    vao_ = vbo_ = 0;
    gen_ = GlDevice::Generation();
  }
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // Strides and offsets follow V's floats: position at byte 0, texture coordinates at 8, colour
    // at 16. A change to V must be repeated here.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(16));
  }
  glUseProgram(gp->ui.id);
  glUniform2f(gp->ui.screen, static_cast<float>(w_), static_cast<float>(h_));
  glUniform1i(gp->ui.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(V)), verts_.data(), GL_STREAM_DRAW);
  // Set on each flush, as other drawing may leave depth testing or culling on, which would hide
  // interface triangles.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: half-transparent over 1 gives
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
  RenderSystem::CountDrawCall(static_cast<int>(verts_.size() / 3));
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  verts_.clear();
}

void UiPainter::End() { Flush(); }

}  // namespace eng
