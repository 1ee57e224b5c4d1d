/*
 * Builds an offscreen colour texture, with an optional depth buffer, and ties its GL names to the
 * device generation that made them. Construction tries this at once; without a device, the first
 * framebuffer() or colorTexture() call under one does it. Temporary textures go through a static
 * pool, which hands them out, marks them free and matches them again by exact size and depth while
 * remaining their owner.
 */
#include "engine/render/RenderTexture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlDevice.h"

namespace eng {

RenderTexture* RenderTexture::active = nullptr;

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(1, width)), height_(std::max(1, height)), depthBits_(depthBits) {
  EnsureGl();
}

void RenderTexture::EnsureGl() {
  // Names from an earlier generation are dropped without a glDelete call, since the same numbers
  // may belong to other objects in the new context.
  if (!GlDevice::Get() || generation_ == GlDevice::Generation()) return;
  generation_ = GlDevice::Generation();
  fbo_ = color_ = depthRb_ = 0;
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (depthBits_ > 0) {
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width_,
                          height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("render texture " + std::to_string(width_) + "x" + std::to_string(height_) + " is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, GlDevice::Get()->currentScreenTarget());
}

RenderTexture::~RenderTexture() {
  // Clears the static pointer so that it does not dangle after the current target is destroyed.
  if (active == this) active = nullptr;
  if (!GlDevice::Get() || generation_ != GlDevice::Generation()) return;
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
}

namespace {
struct PoolEntry {
  std::unique_ptr<RenderTexture> rt;
  bool inUse;
};
std::vector<PoolEntry>& Pool() {
  static std::vector<PoolEntry> p;
  return p;
}
}  // namespace

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits) {
  for (PoolEntry& e : Pool())
    if (!e.inUse && e.rt->width() == width && e.rt->height() == height && e.rt->depth() == depthBits) {
      e.inUse = true;
      return e.rt.get();
    }
  // Growing the vector moves the unique_ptrs and not the textures, so pointers handed out earlier
  // stay valid.
  Pool().push_back({std::make_unique<RenderTexture>(width, height, depthBits), true});
  return Pool().back().rt.get();
}

// Only marks the entry free: its GL objects and old contents stay for the next user.
void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
  for (PoolEntry& e : Pool())
    if (e.rt.get() == rt) e.inUse = false;
}

size_t RenderTexture::PoolSize() { return Pool().size(); }
// Destroys entries in use as well, so no pointer from GetTemporary() may be used afterwards.
void RenderTexture::ClearPool() { Pool().clear(); }

void RenderTexture::Bind(RenderTexture* rt) {
  active = rt;
  if (!GlDevice::Get()) return;
  // framebuffer() may build the GL objects and leave the screen bound; as an argument it runs
  // before this bind, which therefore decides the target.
  glBindFramebuffer(GL_FRAMEBUFFER, rt ? rt->framebuffer() : GlDevice::Get()->currentScreenTarget());
}

}  // namespace eng
