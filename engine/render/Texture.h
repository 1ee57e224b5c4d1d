#pragma once
// Textures: 2D images made in code or loaded from PNG, PNG encoding and writing files. GL
// objects are made only when a drawing device is open; without one the pixel data still lives
// in memory so that code paths stay the same headless. Render textures: RenderTexture.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class TextureFormat { RGBA32, ARGB32 };  // both 8 bits a channel; stored as R, G, B, A bytes

class Texture2D {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = false);
  ~Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  // Loads a PNG file; raises std::runtime_error naming the file when it cannot be read.
  static std::shared_ptr<Texture2D> LoadPng(const std::string& file);
  // A texture named in scene data: "builtin:white", "builtin:checker", "builtin:asphalt",
  // "builtin:grid", or a PNG path relative to the content folder. Cached by name.
  static std::shared_ptr<Texture2D> Named(const std::string& name);
  static std::shared_ptr<Texture2D> White();

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  // Rows top to bottom, 4 bytes a pixel (R, G, B, A).
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  Color GetPixel(int x, int y) const;  // y = 0 is the top row
  void SetPixel(int x, int y, const Color& c);
  // Uploads changed pixels to the GPU (called before drawing with it).
  void Apply();

  // Copies the rectangle (x, y, w, h) of the active render target (y measured from the bottom,
  // as GL does) into this texture at (destX, destY). Without a device the pixels become black.
  void ReadPixels(int x, int y, int w, int h, int destX, int destY);
  std::vector<uint8_t> EncodeToPNG() const;

  unsigned glHandle();  // 0 without a device
  bool repeat = true;   // wrap mode
  bool filterPoint = false;

 private:
  int width_, height_;
  TextureFormat format_;
  bool mipmaps_;
  std::vector<uint8_t> pixels_;
  unsigned gl_ = 0;
  unsigned long madeFor_ = 0;  // device generation gl_ belongs to
  float anisotropy_ = 1;       // anisotropy the uploaded texture was given
  bool dirty_ = true;
};

}  // namespace eng
