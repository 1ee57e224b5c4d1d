/*
 * Three components that tie interface elements to the engine. One copies the renderer's figures
 * into a Text at each update; one shares a temporary render texture between a camera and an image
 * from Start() to OnDestroy(); the last turns its object in Update(), while its two handlers
 * change the state and refresh the label.
 */
#include "engine/ui/Readouts.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace eng {

ENG_REGISTER_COMPONENT(RenderStatsText, "RenderStatsText") {}
ENG_REGISTER_COMPONENT(RenderTextureView, "RenderTextureView") {
  c.Field("camera", &RenderTextureView::camera);
  c.Field("width", &RenderTextureView::width);
  c.Field("height", &RenderTextureView::height);
}
ENG_REGISTER_COMPONENT(Spinner, "Spinner") {
  c.Field("degreesPerSecond", &Spinner::degreesPerSecond);
  c.Field("spinning", &Spinner::spinning);
  c.Field("speedSlider", &Spinner::speedSlider);
  c.Field("label", &Spinner::label);
  c.Handler("Toggle", &Spinner::Toggle);
  c.Handler("SpeedFromSlider", &Spinner::SpeedFromSlider);
}

void RenderStatsText::Update() {
  Text* t = gameObject().GetComponent<Text>();
  if (!t) return;
  const RenderStats& s = RenderSystem::stats();
  char buf[128];
  std::snprintf(buf, sizeof buf, "%d draw calls  %d triangles  %d static batches", s.drawCalls, s.triangles, s.staticBatches);
  t->text = buf;
}

void RenderTextureView::Start() {
  Image* image = gameObject().GetComponent<Image>();
  // Thrown before a texture is taken, so texture_ stays null and OnDestroy() has nothing to give
  // back.
  if (!image) throw MissingReferenceError(gameObject().Path() + ": RenderTextureView needs an Image on its object");
  texture_ = RenderTexture::GetTemporary(std::max(1, width), std::max(1, height), 16);
  camera->targetTexture = texture_;
  image->renderTexture = texture_;
}

void RenderTextureView::OnDestroy() {
  if (!texture_) return;
  // The camera may be gone or have another target by now, so only this texture is cleared from it.
  // Both users let go before the texture is released.
  if (Camera* c = camera.Get(); c && c->targetTexture == texture_) c->targetTexture = nullptr;
  if (Image* image = gameObject().GetComponent<Image>()) image->renderTexture = nullptr;
  RenderTexture::ReleaseTemporary(texture_);
  texture_ = nullptr;
}

void Spinner::Update() {
  // Scaled by frame time: 45 degrees per second over a 0.02 s frame turns 0.9 degrees.
  if (spinning) transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0}, true);
}

void Spinner::Toggle() {
  spinning = !spinning;
  ShowState();
}

void Spinner::SpeedFromSlider() {
  // Uses the slider's value directly as degrees per second, so the slider's range sets the
  // possible speeds.
  degreesPerSecond = speedSlider->value;
  ShowState();
}

void Spinner::ShowState() {
  if (!label) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "Spin %s  %.0f deg/s", spinning ? "ON" : "OFF", degreesPerSecond);
  label->text = buf;
}

}  // namespace eng
