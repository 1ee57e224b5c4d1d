#pragma once
// The process-wide drawing device: the platform's window (real or off screen) with its GLES 3
// context (engine/platform/Platform.h), and the framebuffers drawn into.
// Scenes come and go; the window stays. With RenderMode::None there is no device at all and
// the rest of the render module runs its null back end (visibility, layout, no pixels).
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/Engine.h"

namespace eng {

class GlDevice {
 public:
  // Opens the device for `mode` (Window: a resizable window; Offscreen: the platform's off-screen
  // surface). Returns the open device, or nullptr for RenderMode::None or when no GL context can
  // be made (the reason is logged; the game then runs with the null back end).
  static GlDevice* Open(RenderMode mode, int width, int height, const std::string& title = "City Game");
  // nullptr when drawing is off. After the platform's context was lost and given back, the first
  // call starts a new generation: the device's own framebuffers and resources are made anew.
  static GlDevice* Get();
  static void Close();
  // Changes each time a device opens; GL objects made under another generation are gone.
  static unsigned long Generation();

  RenderMode mode() const { return mode_; }
  // Size of the drawable surface in pixels.
  void DrawableSize(int& w, int& h) const;
  void Present();
  // Changes the surface size (off screen: the platform makes the surface anew).
  void Resize(int w, int h);

  // Writes the pixels of the screen as last drawn (before Present) as a PNG. False on failure.
  bool CaptureScreen(const std::string& file);

  // The framebuffer that stands for the screen: multisampled as the quality level says (4x at
  // High), the surface's size. Drawing goes there; Present resolves it to the window. Reading
  // the window's own buffer is not possible when it is multisampled, and its format is the
  // driver's choice, so we keep ours.
  unsigned screenFramebuffer();

  // The 3D view of the screen cameras is drawn between BeginSceneDrawing and EndSceneDrawing.
  // At a render scale below 1 it goes to a smaller single-sampled framebuffer that
  // EndSceneDrawing scales up onto the screen; at 1 it goes straight to the screen.
  void BeginSceneDrawing();
  void EndSceneDrawing();
  // Pixel size the screen cameras draw at now (the surface's size outside the 3D view).
  void SceneSize(int& w, int& h);
  // What "the screen" means for drawing right now: the scaled 3D view or the screen itself.
  unsigned currentScreenTarget();

  // The GL objects of this device's context that drawing code keeps (the programs, the shadow
  // map, a texture, a mesh), one of each type T: made on first use, destroyed with the device
  // while its context is still current, so a new device (a lost context made again) makes them
  // anew instead of using handles of the old one.
  template <class T>
  T& Resource() {
    std::shared_ptr<void>& slot = resources_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  GlDevice() = default;
  void Resolve();
  void ForgetLostContext();
  int fbW_ = 0, fbH_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;           // multisampled screen
  unsigned resolvedFbo_ = 0, resolvedColor_ = 0;             // single-sampled copy
  int fbSamples_ = 0;                                        // samples the screen was made with
  unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;  // the scaled 3D view
  int sceneW_ = 0, sceneH_ = 0;
  bool drawingScene_ = false;
  bool SceneScaled();
  RenderMode mode_ = RenderMode::None;
  std::map<std::type_index, std::shared_ptr<void>> resources_;
};

}  // namespace eng
