#pragma once
// Small interface components: a readout of the renderer's figures, and a spinner that the demo
// scene's button and slider drive (it turns its object about y).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Ui.h"

namespace eng {

// On a Text: shows the last frame's draw calls, triangles and static batches.
class RenderStatsText : public Component {
 public:
  void Update() override;
};

class Camera;
class RenderTexture;

// On an Image: gives `camera` a render texture of `width` x `height` pixels and shows it in the
// image (a map or a rear view). The texture goes back to the pool when the component goes.
class RenderTextureView : public Component {
 public:
  Ref<Camera> camera;
  int width = 256, height = 256;
  void Start() override;
  void OnDestroy() override;

 private:
  RenderTexture* texture_ = nullptr;
};

class Spinner : public Component {
 public:
  float degreesPerSecond = 45;
  bool spinning = true;
  Ref<Slider> speedSlider;  // SpeedFromSlider() reads it
  Ref<Text> label;          // shows the state after each change

  void Update() override;
  void Toggle();
  void SpeedFromSlider();

 private:
  void ShowState();
};

}  // namespace eng
