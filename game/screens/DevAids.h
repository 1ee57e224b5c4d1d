#pragma once
// Two developer aids: HUDFPS shows the average frame rate on its UI text, refreshed every
// `updateInterval`; ScreenshotHandler renders one frame of its camera into a PNG in the data
// folder ("CameraScreenshot.png"), at the size asked for.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

namespace eng {

class HUDFPS : public Component {
 public:
  float updateInterval = 0.5f;  // seconds between two refreshes of the readout
  Ref<Text> text;               // the readout: the text on this object, found on the first frame
  float accum = 0.0f;           // sum of the per-frame rates since the last refresh
  int frames = 0;               // frames summed in accum
  float timeleft = 0.0f;        // seconds until the next refresh

  void Start() override;
  // The mean of the per-frame rates (in real frames per second) over the interval. While the
  // game is paused (time scale 0) frames count with their real frame time, so the readout goes on
  // showing how fast the game draws instead of stopping or dividing by zero.
  void Update() override;
};

// "59.87 FPS": the average with two decimals.
std::string FormatFps(float average);

class ScreenshotHandler : public Component {
 public:
  static Ref<ScreenshotHandler> instance;  // the most recently created handler
  Ref<Camera> myCamera;                    // the camera on this object, taken on creation
  bool takeScreenshotOnNextFrame = false;  // the next render of myCamera goes to the file

  void Awake() override;
  // Saves the next frame of the latest handler's camera as a width x height PNG. Logged and
  // ignored when the scene has no handler.
  static void TakeScreenshot_Static(int width, int height);
  // Writes the frame just drawn into the temporary texture, then gives the camera back to the
  // screen; a file that cannot be written is logged and the camera still goes back.
  void OnPostRender(Camera& camera) override;

  static constexpr const char* kFileName = "CameraScreenshot.png";

 private:
  void TakeScreenshot(int width, int height);
};

}  // namespace eng
