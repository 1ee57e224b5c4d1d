#pragma once
// The process-wide drawing device: one SDL window (real or off screen) with a GLES 3 context.
// Scenes come and go; the window stays. With RenderMode::None there is no device at all and
// the rest of the render module runs its null back end (visibility, layout, no pixels).
#include <string>

#include "engine/core/Engine.h"

struct SDL_Window;

namespace eng {

class GlDevice {
 public:
  // Opens the device for `mode` (Window: a resizable window; Offscreen: SDL's offscreen video
  // driver). Returns the open device, or nullptr for RenderMode::None or when no GL context can
  // be made (the reason is logged; the game then runs with the null back end).
  static GlDevice* Open(RenderMode mode, int width, int height, const std::string& title = "City Game");
  static GlDevice* Get();  // nullptr when drawing is off
  static void Close();
  // Changes each time a device opens; GL objects made under another generation are gone.
  static unsigned long Generation();

  SDL_Window* window() const { return window_; }
  RenderMode mode() const { return mode_; }
  // Size of the drawable surface in pixels.
  void DrawableSize(int& w, int& h) const;
  void Present();
  // Changes the surface size (off screen: the pbuffer is recreated by SDL).
  void Resize(int w, int h);

  // Writes the pixels of the screen as last drawn (before Present) as a PNG. False on failure.
  bool CaptureScreen(const std::string& file);

  // The framebuffer that stands for the screen: 4x multisampled, the surface's size. Drawing
  // goes there; Present resolves it to the window. Reading the window's own buffer is not
  // possible when it is multisampled, and its format is the driver's choice, so we keep ours.
  unsigned screenFramebuffer();

 private:
  GlDevice() = default;
  void Resolve();
  SDL_Window* window_ = nullptr;
  int fbW_ = 0, fbH_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;  // multisampled screen
  unsigned resolvedFbo_ = 0, resolvedColor_ = 0;     // single-sampled copy
  void* context_ = nullptr;
  RenderMode mode_ = RenderMode::None;
};

}  // namespace eng
