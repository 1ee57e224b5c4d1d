/*
 * Keeps an image as RGBA bytes in memory, filled from code, a picture file or the render target,
 * and sends it to GL when its handle is asked for. Writers only set dirty_; glHandle() does the
 * upload, and repeats it after a change of device or of the anisotropy limit. Named() shares one
 * texture among the users of a name for as long as one of them holds it. Code that writes through
 * pixels() after an upload has to call Apply(), since that access does not set the flag.
 */
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>
// clang-format off: the extension header needs the core header above it
#include <GLES2/gl2ext.h>
// clang-format on
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "engine/core/Content.h"
#include "engine/core/ContentFile.h"
#include "engine/core/Log.h"
#include "engine/render/FacadeTexture.h"
#include "engine/render/GlDevice.h"
#include "engine/render/QualitySettings.h"

namespace eng {

namespace {
constexpr size_t kMaxImageFileBytes = size_t{64} << 20;  // the largest picture file read
// Rounds half away from zero, as std::lround does, without its library call: the built-in city
// atlas sets millions of channels at a level's first start. For x in [0, 255] the fraction x - i
// is exact, so the result is lround's to the bit.
uint8_t ToByte(float v) {
  // For example 0.5 gives 127.5, so i is 127, the fraction is 0.5 and the result 128; 1.0 gives
  // 255 with no fraction, so the sum cannot pass 255.
  float x = Clamp01(v) * 255.0f;
  int i = static_cast<int>(x);
  return static_cast<uint8_t>(i + (x - static_cast<float>(i) >= 0.5f ? 1 : 0));
}

// Deterministic hash noise in [0, 1) for the procedural textures.
float Noise(int x, int y, int seed) {
  // Unsigned arithmetic wraps by definition, so large products and negative coordinates still give
  // the same value on every run.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 24 bits, which a float holds exactly, and divides by 2^24, so the largest result stays
  // just below 1.
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

// Returns null for an unknown kind, which Named() turns into an exception listing the valid names.
std::shared_ptr<Texture2D> MakeBuiltin(const std::string& kind) {
  if (kind == "facade") return MakeFacadeTexture();
  if (kind == "white") {
    auto t = std::make_shared<Texture2D>(4, 4);
    for (uint8_t& b : t->pixels()) b = 255;
    return t;
  }
  const int n = 256;
  auto t = std::make_shared<Texture2D>(n, n, TextureFormat::RGBA32, true);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float v = 1;
      if (kind == "checker") {
        // Squares of 32 pixels: at (0, 0) the sum is 0 and the shade 0.8, at (32, 0) it is 1 and
        // the shade 1.0.
        v = ((x / 32 + y / 32) % 2) ? 1.0f : 0.8f;
      } else if (kind == "asphalt") {
        // Fine grain for each pixel, less a coarser stain shared by each 8 x 8 patch; v stays
        // between 0.77 and 1.
        v = 0.85f + 0.15f * Noise(x, y, 1) - 0.08f * Noise(x / 8, y / 8, 2);
      } else if (kind == "grid") {
        // Paving slabs: light joints every 64 pixels over a faint grain.
        bool joint = (x % 64) < 2 || (y % 64) < 2;
        v = joint ? 0.7f : 0.93f + 0.07f * Noise(x, y, 3);
      } else if (kind == "windows") {
        // Building facade: rows of windows.
        int cx = x % 32, cy = y % 32;
        // In each 32-pixel cell the window covers columns 7 to 25 and rows 9 to 25. The noise
        // below takes the cell's coordinates, so a window has one even shade.
        bool window = cx > 6 && cx < 26 && cy > 8 && cy < 26;
        v = window ? 0.45f + 0.2f * Noise(x / 32, y / 32, 4) : 1.0f;
      } else {
        return nullptr;
      }
      t->SetPixel(x, y, Color(v, v, v, 1));
    }
  return t;
}

// Weak pointers let a texture be freed once its last user drops it; the name then stays with an
// expired entry until it is asked for again.
std::map<std::string, std::weak_ptr<Texture2D>>& NamedCache() {
  static std::map<std::string, std::weak_ptr<Texture2D>> c;
  return c;
}
}  // namespace

// Sizes below 1 become 1, and the buffer is sized from the clamped members, so they must stay
// declared before pixels_. Pixels start as transparent black.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      format_(format),
      mipmaps_(mipmaps),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

Texture2D::~Texture2D() {
  // A handle from an earlier device died with its context, and the same number may now name
  // another texture, so it must not be deleted.
  if (gl_ && GlDevice::Generation() == madeFor_) glDeleteTextures(1, &gl_);
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::string& file) {
  int w = 0, h = 0, n = 0;
  std::string bytes, error;
  if (!ReadContentFile(file, kMaxImageFileBytes, bytes, error)) throw std::runtime_error(error);
  // Asks for 4 channels whatever the file holds, to match the pixel layout. The read limit of 64
  // MiB keeps the size within an int.
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) throw std::runtime_error(file + ": cannot read the image (" + stbi_failure_reason() + ")");
  auto t = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, true);
  std::copy(data, data + static_cast<size_t>(w) * h * 4, t->pixels_.begin());
  stbi_image_free(data);
  return t;
}

std::shared_ptr<Texture2D> Texture2D::Named(const std::string& name) {
  auto& cache = NamedCache();
  if (auto it = cache.find(name); it != cache.end())
    if (auto t = it->second.lock()) return t;
  std::shared_ptr<Texture2D> t;
  if (name.rfind("builtin:", 0) == 0) {
    t = MakeBuiltin(name.substr(8));
    if (!t)
      throw std::runtime_error("unknown built-in texture '" + name + "' (white, checker, asphalt, grid, windows, facade)");
  } else {
    t = LoadPng(Content::PathOf(name));
  }
  // Reached only on success: a failed load throws first and is tried afresh at the next call.
  cache[name] = t;
  return t;
}

// Holds a strong reference, so this texture lasts until the program ends, unlike those from
// Named().
std::shared_ptr<Texture2D> Texture2D::White() {
  static std::shared_ptr<Texture2D> white = MakeBuiltin("white");
  return white;
}

// Coordinates outside the image read the nearest edge pixel, whereas SetPixel() ignores them.
Color Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  dirty_ = true;
}

void Texture2D::Apply() { dirty_ = true; }

unsigned Texture2D::glHandle() {
  if (!GlDevice::Get()) return 0;
  if (madeFor_ != GlDevice::Generation()) {  // a new device: the old handle is gone with its context
    gl_ = 0;
    dirty_ = true;
    madeFor_ = GlDevice::Generation();
  }
  if (!gl_) glGenTextures(1, &gl_);
  // Textures without mipmaps leave anisotropy_ at 1 and take no notice of the setting.
  if (mipmaps_ && anisotropy_ != QualitySettings::MaxAnisotropy()) dirty_ = true;
  if (dirty_) {
    // The texture is bound only when an upload is due, so a caller must bind the returned handle
    // itself.
    glBindTexture(GL_TEXTURE_2D, gl_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // Wrap and filter are read during an upload; changing repeat or filterPoint later needs
    // Apply() to take effect.
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = filterPoint ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    if (mipmaps_) {
      // Must follow glTexImage2D, as the smaller levels are computed from the level just uploaded.
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      anisotropy_ = QualitySettings::MaxAnisotropy();
      if (anisotropy_ > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
    } else {
      // GL's default minifying filter expects mipmaps, and without them the texture would be
      // incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mag);
    }
    dirty_ = false;
  }
  return gl_;
}

void Texture2D::ReadPixels(int x, int y, int w, int h, int destX, int destY) {
  // Cuts the copy at the right and lower edges: 100 columns at destX 200 in a 256-wide texture
  // become 56.
  w = std::min(w, width_ - destX);
  h = std::min(h, height_ - destY);
  if (w <= 0 || h <= 0) return;
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4, 0);
  if (GlDevice::Get()) {
    // Rows must arrive without padding to match the buffer; an alignment of 8 set elsewhere would
    // pad odd widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  }
  // GL rows run bottom to top; ours run top to bottom.
  for (int r = 0; r < h; ++r) {
    // With h = 3, our row 0 takes GL row 2 and our row 2 takes GL row 0.
    const uint8_t* src = &rows[static_cast<size_t>(h - 1 - r) * w * 4];
    uint8_t* dst = &pixels_[(static_cast<size_t>(destY + r) * width_ + destX) * 4];
    std::copy(src, src + static_cast<size_t>(w) * 4, dst);
  }
  // The buffer stayed zero, so setting alpha alone makes the pixels opaque black.
  if (!GlDevice::Get())
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) pixels_[(static_cast<size_t>(destY + r) * width_ + destX + c) * 4 + 3] = 255;
  dirty_ = true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> out;
  // stb takes a plain function pointer, so the lambda captures nothing and reaches the output
  // through ctx.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, width_, height_, 4, pixels_.data(), width_ * 4);
  return out;
}

}  // namespace eng

namespace eng {

AnisotropicFiltering QualitySettings::anisotropicFiltering = AnisotropicFiltering::Disable;

// A result of 1 means no anisotropic filtering. The device is queried once and its answer kept
// with it, while the setting is read on each call.
float QualitySettings::MaxAnisotropy() {
  if (anisotropicFiltering == AnisotropicFiltering::Disable || !GlDevice::Get()) return 1;
  struct Anisotropy {
    bool checked = false;
    float deviceMax = 1;
  };
  Anisotropy& a = GlDevice::Get()->Resource<Anisotropy>();
  float& deviceMax = a.deviceMax;
  if (!a.checked) {
    a.checked = true;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    deviceMax = 1;
    if (ext && std::strstr(ext, "GL_EXT_texture_filter_anisotropic"))
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &deviceMax);
  }
  // A device limit of 8 stays 8; anything above 16 is cut to 16.
  return std::min(deviceMax, 16.0f);
}

}  // namespace eng
