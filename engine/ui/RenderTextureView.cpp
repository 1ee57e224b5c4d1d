/*
 * Lends one temporary render texture to a camera and an image, from Start() until OnDestroy()
 * takes it back from both.
 */
#include "engine/ui/RenderTextureView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"

namespace eng {

ENG_REGISTER_COMPONENT(RenderTextureView, "RenderTextureView") {
  c.Field("camera", &RenderTextureView::camera);
  c.Field("width", &RenderTextureView::width);
  c.Field("height", &RenderTextureView::height);
}

void RenderTextureView::Start() {
  Image* image = gameObject().GetComponent<Image>();
  if (!image) throw MissingReferenceError(gameObject().Path() + ": RenderTextureView needs an Image on its object");
  // Sizes below 1 are raised to 1, so a width of 0 asks for one pixel.
  texture_ = RenderTexture::GetTemporary(std::max(1, width), std::max(1, height), 16);
  camera->targetTexture = texture_;
  image->renderTexture = texture_;
}

void RenderTextureView::OnDestroy() {
  // Null when Start() never ran or threw for want of an Image.
  if (!texture_) return;
  if (Camera* c = camera.Get(); c && c->targetTexture == texture_) c->targetTexture = nullptr;
  if (Image* image = gameObject().GetComponent<Image>()) image->renderTexture = nullptr;
  RenderTexture::ReleaseTemporary(texture_);
  // Clearing the pointer makes a second call return early.
  texture_ = nullptr;
}

}  // namespace eng
