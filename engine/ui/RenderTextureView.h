#pragma once
// On an Image: gives `camera` a render texture of `width` x `height` pixels and shows it in the
// image (a map or a rear view). The texture goes back to the pool when the component goes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class Camera;
class RenderTexture;

class RenderTextureView : public Component {
 public:
  Ref<Camera> camera;
  int width = 256, height = 256;
  void Start() override;
  void OnDestroy() override;

 private:
  RenderTexture* texture_ = nullptr;
};

}  // namespace eng
