#include "engine/render/GlDevice.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/File.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {
GlDevice* gDevice = nullptr;
bool gTriedAndFailed = false;
unsigned long gGeneration = 0;

// A framebuffer with a colour and a depth renderbuffer of `samples` samples (0: plain ones),
// bound on return; `what` names it in the log when the driver refuses it.
void CreateColorDepthTarget(GLsizei samples, int w, int h, unsigned& color, unsigned& depth, unsigned& fbo,
                            const char* what) {
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error(std::string("the ") + what + " framebuffer is incomplete");
}

void DeleteColorDepthTarget(unsigned& color, unsigned& depth, unsigned& fbo) {
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
}
}  // namespace

GlDevice* GlDevice::Open(RenderMode mode, int width, int height, const std::string& title) {
  if (mode == RenderMode::None) return nullptr;
  if (gDevice) return gDevice;
  if (gTriedAndFailed) return nullptr;
  if (mode == RenderMode::Offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto fail = [](const std::string& what) -> GlDevice* {
    Log::Warning("drawing is off: " + what + " (" + SDL_GetError() + ")");
    gTriedAndFailed = true;
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("the video system could not start");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (mode == RenderMode::Window) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w) return fail("no window could be made");
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    SDL_DestroyWindow(w);
    return fail("no GLES 3 context could be made");
  }
  SDL_GL_SetSwapInterval(mode == RenderMode::Window ? 1 : 0);
  gDevice = new GlDevice();
  ++gGeneration;
  gDevice->window_ = w;
  gDevice->context_ = c;
  gDevice->mode_ = mode;
  std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  QualitySettings::ChooseFor(renderer);
  Log::Info("drawing with " + renderer + (mode == RenderMode::Offscreen ? " (off screen)" : "") + ", quality " +
            QualitySettings::Name(QualitySettings::Level()));
  return gDevice;
}

GlDevice* GlDevice::Get() { return gDevice; }
unsigned long GlDevice::Generation() { return gDevice ? gGeneration : 0; }

void GlDevice::Close() {
  if (!gDevice) return;
  gDevice->resources_.clear();
  SDL_GL_DeleteContext(gDevice->context_);
  SDL_DestroyWindow(gDevice->window_);
  delete gDevice;
  gDevice = nullptr;
}

void GlDevice::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

unsigned GlDevice::screenFramebuffer() {
  int w, h;
  DrawableSize(w, h);
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // One sample asks for none: a plain renderbuffer.
  GLsizei samples = QualitySettings::msaaSamples > 1 ? std::min<GLint>(QualitySettings::msaaSamples, maxSamples) : 0;
  if (msFbo_ && w == fbW_ && h == fbH_ && samples == fbSamples_) return msFbo_;
  if (msFbo_) {
    DeleteColorDepthTarget(msColor_, msDepth_, msFbo_);
    glDeleteFramebuffers(1, &resolvedFbo_);
    glDeleteTextures(1, &resolvedColor_);
  }
  fbW_ = w;
  fbH_ = h;
  fbSamples_ = samples;
  CreateColorDepthTarget(samples, w, h, msColor_, msDepth_, msFbo_, "screen");
  glGenTextures(1, &resolvedColor_);
  glBindTexture(GL_TEXTURE_2D, resolvedColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &resolvedFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolvedFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedColor_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  return msFbo_;
}

bool GlDevice::SceneScaled() { return QualitySettings::renderScale > 0 && QualitySettings::renderScale < 1; }

void GlDevice::SceneSize(int& w, int& h) {
  DrawableSize(w, h);
  if (!drawingScene_ || !SceneScaled()) return;
  w = std::max(1, static_cast<int>(static_cast<float>(w) * QualitySettings::renderScale + 0.5f));
  h = std::max(1, static_cast<int>(static_cast<float>(h) * QualitySettings::renderScale + 0.5f));
}

unsigned GlDevice::currentScreenTarget() {
  unsigned screen = screenFramebuffer();
  if (!drawingScene_ || !SceneScaled()) return screen;
  int w, h;
  SceneSize(w, h);
  if (sceneFbo_ && w == sceneW_ && h == sceneH_) return sceneFbo_;
  if (sceneFbo_) { DeleteColorDepthTarget(sceneColor_, sceneDepth_, sceneFbo_); }
  sceneW_ = w;
  sceneH_ = h;
  // Single-sampled: a multisampled framebuffer cannot be scaled by a blit.
  CreateColorDepthTarget(0, w, h, sceneColor_, sceneDepth_, sceneFbo_, "scaled view");
  return sceneFbo_;
}

void GlDevice::BeginSceneDrawing() {
  drawingScene_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, currentScreenTarget());
}

void GlDevice::EndSceneDrawing() {
  if (drawingScene_ && SceneScaled()) {
    unsigned from = currentScreenTarget();
    unsigned to = screenFramebuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  drawingScene_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
}

void GlDevice::Resolve() {
  screenFramebuffer();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFbo_);
  glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlDevice::Present() {
  // A single-sampled screen goes to the window as it is; a multisampled one is resolved first.
  screenFramebuffer();
  if (fbSamples_ > 0) Resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbSamples_ > 0 ? resolvedFbo_ : msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  SDL_GL_SwapWindow(window_);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
}

void GlDevice::Resize(int w, int h) { SDL_SetWindowSize(window_, w, h); }

bool GlDevice::CaptureScreen(const std::string& file) {
  Resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, resolvedFbo_);
  Texture2D shot(fbW_, fbH_);
  shot.ReadPixels(0, 0, fbW_, fbH_, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  return File::WriteAllBytes(file, shot.EncodeToPNG());
}

}  // namespace eng
