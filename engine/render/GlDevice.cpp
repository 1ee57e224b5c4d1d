#include "engine/render/GlDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/File.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {
GlDevice* gDevice = nullptr;
// Nothing resets this, so after one failed start every later Open that asks for drawing returns
// nullptr at once, without logging again.
bool gTriedAndFailed = false;
// Counts opened devices and is not reset by Close. The first device gets 1, which leaves 0 free to
// mean that no device is open.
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
  // An incomplete framebuffer is only logged; the names are still handed back to the caller.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error(std::string("the ") + what + " framebuffer is incomplete");
}

void DeleteColorDepthTarget(unsigned& color, unsigned& depth, unsigned& fbo) {
  // The names keep their old values here, so the caller has to overwrite them, as it does by
  // creating the next target.
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
}
}  // namespace

GlDevice* GlDevice::Open(RenderMode mode, int width, int height, const std::string& title) {
  if (mode == RenderMode::None) return nullptr;
  if (gDevice) return gDevice;
  if (gTriedAndFailed) return nullptr;
  std::string error;
  if (!platform::OpenWindow(mode == RenderMode::Offscreen, width, height, title, error)) {
    Log::Warning("drawing is off: " + error);
    gTriedAndFailed = true;
    return nullptr;
  }
  gDevice = new GlDevice();
  ++gGeneration;
  gDevice->mode_ = mode;
  std::string renderer = platform::RendererName();
  if (renderer.empty()) renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  QualitySettings::ChooseFor(renderer);
  platform::LimitPixelDensity(QualitySettings::maxPixelDensity);
  int w = 0, h = 0;
  platform::DrawableSize(w, h);
  Log::Info("drawing with " + renderer + (mode == RenderMode::Offscreen ? " (off screen)" : "") + ", quality " +
            QualitySettings::Name(QualitySettings::Level()) + ", " + std::to_string(w) + " x " + std::to_string(h) +
            " pixels");
  return gDevice;
}

// A context the browser gave back is noticed before anything of the frame draws or uploads (its
// event arrives between frames): every caller asks for the device or its generation first.
GlDevice* GlDevice::Get() {
  if (gDevice && platform::TakeContextRestored()) gDevice->ForgetLostContext();
  return gDevice;
}
unsigned long GlDevice::Generation() { return Get() ? gGeneration : 0; }

void GlDevice::Close() {
  if (!gDevice) return;
  gDevice->resources_.clear();
  platform::CloseWindow();
  delete gDevice;
  gDevice = nullptr;
}

void GlDevice::DrawableSize(int& w, int& h) const { platform::DrawableSize(w, h); }

// Binds the new framebuffer when it rebuilds but binds nothing when the present one still fits, so
// callers bind the result themselves.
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
  // The null pointer reserves storage without filling it; Resolve writes the pixels later.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &resolvedFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolvedFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedColor_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  return msFbo_;
}

// A scale of 0, a negative one, or one of 1 and above all mean full size.
bool GlDevice::SceneScaled() { return QualitySettings::renderScale > 0 && QualitySettings::renderScale < 1; }

void GlDevice::SceneSize(int& w, int& h) {
  DrawableSize(w, h);
  if (!drawingScene_ || !SceneScaled()) return;
  // Adding 0.5 rounds to the nearest pixel: 1281 at scale 0.5 gives 640.5, then 641. The minimum
  // of 1 keeps a tiny surface from asking for an empty framebuffer.
  w = std::max(1, static_cast<int>(static_cast<float>(w) * QualitySettings::renderScale + 0.5f));
  h = std::max(1, static_cast<int>(static_cast<float>(h) * QualitySettings::renderScale + 0.5f));
}

unsigned GlDevice::currentScreenTarget() {
  // Called even when the scaled target is returned, so that the screen and fbW_ and fbH_ are up to
  // date for the later blit.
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
  // Set before asking for the target, since currentScreenTarget and SceneSize give the scaled view
  // only while this flag is on.
  drawingScene_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, currentScreenTarget());
}

void GlDevice::EndSceneDrawing() {
  if (drawingScene_ && SceneScaled()) {
    // The flag must still be on here, or this would return the screen itself and there would be
    // nothing to scale.
    unsigned from = currentScreenTarget();
    unsigned to = screenFramebuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Colour only: the screen's depth buffer receives nothing from the scaled view. Linear
    // filtering is also not permitted for a blit that includes depth.
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  drawingScene_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
}

// Leaves different framebuffers bound for reading and drawing, so both callers bind again
// afterwards. On a single-sampled screen it is a plain copy.
void GlDevice::Resolve() {
  screenFramebuffer();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFbo_);
  // A multisampled source needs equal rectangles and matching formats; both sides are RGBA8 at
  // fbW_ by fbH_.
  glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Every GL object of the old context is gone: the device's framebuffers and resources are made
// anew on their next use, and the textures, meshes and render textures of the scene see the new
// generation and upload again.
void GlDevice::ForgetLostContext() {
  ++gGeneration;
  resources_.clear();
  msFbo_ = msColor_ = msDepth_ = resolvedFbo_ = resolvedColor_ = 0;
  sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  fbW_ = fbH_ = sceneW_ = sceneH_ = 0;
}

void GlDevice::Present() {
  // A single-sampled screen goes to the window as it is; a multisampled one is resolved first.
  screenFramebuffer();
  if (fbSamples_ > 0) Resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbSamples_ > 0 ? resolvedFbo_ : msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  platform::PresentWindow();
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
}

void GlDevice::Resize(int w, int h) { platform::ResizeWindow(w, h); }

bool GlDevice::CaptureScreen(const std::string& file) {
  // glReadPixels cannot read a multisampled framebuffer, so the single-sampled copy is refreshed
  // and bound for the read. This is done at any sample count, since Present skips the copy on a
  // single-sampled screen.
  Resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, resolvedFbo_);
  Texture2D shot(fbW_, fbH_);
  shot.ReadPixels(0, 0, fbW_, fbH_, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  return File::WriteAllBytes(file, shot.EncodeToPNG());
}

}  // namespace eng
