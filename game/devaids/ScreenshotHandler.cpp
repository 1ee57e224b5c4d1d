#include "game/devaids/ScreenshotHandler.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/File.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(ScreenshotHandler, "ScreenshotHandler") {
  c.Field("myCamera", &ScreenshotHandler::myCamera);
  c.Field("takeScreenshotOnNextFrame", &ScreenshotHandler::takeScreenshotOnNextFrame);
}

Ref<ScreenshotHandler> ScreenshotHandler::instance;

void ScreenshotHandler::Awake() {
  instance = this;
  myCamera = gameObject().GetComponent<Camera>();
}

void ScreenshotHandler::TakeScreenshot_Static(int width, int height) {
  if (!instance) {
    Log::Warning("screenshot: no ScreenshotHandler on a camera in this scene");
    return;
  }
  instance->TakeScreenshot(width, height);
}

void ScreenshotHandler::TakeScreenshot(int width, int height) {
  Camera& cam = myCamera.Follow();
  // A run that draws nothing (headless) opens an off-screen surface for the picture, so it shows
  // what the camera sees; the surface stays open for the rest of the run.
  if (!GlDevice::Get() && !GlDevice::Open(RenderMode::Offscreen, width, height)) {
    Log::Error("screenshot: no off-screen drawing is possible here; no picture was taken");
    return;
  }
  // A second request before the first was saved keeps one texture: the newest size wins.
  if (takeScreenshotOnNextFrame && cam.targetTexture) RenderTexture::ReleaseTemporary(cam.targetTexture);
  cam.targetTexture = RenderTexture::GetTemporary(width, height, 16);
  takeScreenshotOnNextFrame = true;
}

void ScreenshotHandler::OnPostRender(Camera& camera) {
  if (!takeScreenshotOnNextFrame || &camera != myCamera.Get()) return;
  takeScreenshotOnNextFrame = false;
  RenderTexture* rt = camera.targetTexture;
  if (!rt) return;
  std::string path = Engine::Get().dataPath() + "/" + kFileName;
  try {
    Texture2D image(rt->width(), rt->height(), TextureFormat::ARGB32, false);
    image.ReadPixels(0, 0, rt->width(), rt->height(), 0, 0);
    if (File::WriteAllBytes(path, image.EncodeToPNG())) {
      Log::Info("Saved CameraScreenshot.png");
      File::OfferToPlayer(path);
    } else Log::Error("screenshot: could not write " + path);
  } catch (const std::exception& e) { Log::Error("screenshot: could not save " + path + ": " + e.what()); }
  RenderTexture::ReleaseTemporary(rt);
  camera.targetTexture = nullptr;
}

}  // namespace game
