#pragma once
// A developer aid: ScreenshotHandler renders one frame of its camera into a PNG in the data
// folder ("CameraScreenshot.png"), at the size asked for.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

class ScreenshotHandler : public eng::Component {
 public:
  static eng::Ref<ScreenshotHandler> instance;  // the most recently created handler
  eng::Ref<eng::Camera> myCamera;                    // the camera on this object, taken on creation
  bool takeScreenshotOnNextFrame = false;  // the next render of myCamera goes to the file

  void Awake() override;
  // Saves the next frame of the latest handler's camera as a width x height PNG. Logged and
  // ignored when the scene has no handler.
  static void TakeScreenshot_Static(int width, int height);
  // Writes the frame just drawn into the temporary texture, then gives the camera back to the
  // screen; a file that cannot be written is logged and the camera still goes back.
  void OnPostRender(eng::Camera& camera) override;

  static constexpr const char* kFileName = "CameraScreenshot.png";

 private:
  void TakeScreenshot(int width, int height);
};

}  // namespace game
