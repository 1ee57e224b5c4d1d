/*
 * Reports the open device's drawable size, asked anew on each call; without a device it gives the
 * configured window size, or 1280x720 without an engine.
 */
#include "engine/render/Screen.h"

#include "engine/core/Engine.h"
#include "engine/render/GlDevice.h"

namespace eng {

int Screen::width() {
  if (GlDevice* d = GlDevice::Get()) {
    int w, h;
    d->DrawableSize(w, h);
    return w;
  }
  Engine* e = Engine::TryGet();
  return e ? e->config().windowWidth : 1280;
}

int Screen::height() {
  if (GlDevice* d = GlDevice::Get()) {
    int w, h;
    d->DrawableSize(w, h);
    return h;
  }
  Engine* e = Engine::TryGet();
  return e ? e->config().windowHeight : 720;
}

}  // namespace eng
