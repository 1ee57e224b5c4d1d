#pragma once
// Render textures: a colour texture and a depth buffer that a camera can draw into, with a pool
// of temporary ones. GL objects are made only when a drawing device is open.
#include <cstddef>

namespace eng {

class RenderTexture {
 public:
  // `depthBits`: 0, 16 or 24.
  RenderTexture(int width, int height, int depthBits);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depthBits_; }
  // GL objects, made on first use under the current device; 0 without one.
  unsigned framebuffer() {
    EnsureGl();
    return fbo_;
  }
  unsigned colorTexture() {
    EnsureGl();
    return color_;
  }

  // Temporary render textures from a pool: a released one of the same size and depth is reused.
  static RenderTexture* GetTemporary(int width, int height, int depthBits = 0);
  static void ReleaseTemporary(RenderTexture* rt);
  static size_t PoolSize();  // textures held by the pool, in use or free
  static void ClearPool();

  // The target that drawing and ReadPixels use; nullptr is the screen.
  static RenderTexture* active;
  // Binds `rt` (or the screen) as the GL draw and read target.
  static void Bind(RenderTexture* rt);

 private:
  void EnsureGl();
  int width_, height_, depthBits_;
  unsigned fbo_ = 0, color_ = 0, depthRb_ = 0;
  unsigned long generation_ = 0;  // device generation of the GL objects
};

}  // namespace eng
