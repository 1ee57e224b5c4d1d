// The window, its events and (on the desktop) the sound output through SDL, on the desktop and in
// the browser (SDL's emscripten back end: the canvas, WebGL 2, touches). What differs between the
// two is in DesktopPlatform.cpp and WebPlatform.cpp.
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <cstdlib>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/core/Input.h"

namespace eng::platform {
namespace {

SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
#ifndef __EMSCRIPTEN__
SDL_AudioDeviceID gAudio = 0;
AudioFill gFill = nullptr;

void FillStream(void* user, Uint8* stream, int bytes) {
  gFill(user, reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// On a machine without a sound card ALSA prints eight lines of its own on stderr before SDL's
// open fails. While SDL opens a device ALSA's messages are dropped (SDL has loaded the library
// by then; we look it up, never load it); what came of the open is the caller's one log line.
class QuietAlsa {
 public:
  QuietAlsa() { SetHandler(reinterpret_cast<void*>(&Drop)); }
  ~QuietAlsa() { SetHandler(nullptr); }  // ALSA's own printing again

 private:
  static void Drop(const char*, int, const char*, int, const char*, ...) {}
  static void SetHandler([[maybe_unused]] void* handler) {
#if defined(__linux__) && !defined(__ANDROID__)
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) return;
    using SetErrorHandler = int (*)(void*);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(handler);
    dlclose(alsa);
#endif
  }
};
#endif  // !__EMSCRIPTEN__

eng::Key MapKey(SDL_Keycode k) {
  using eng::Key;
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    default:
      return Key::None;
  }
}

eng::Key MouseKey(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return eng::Key::Mouse0;
    case SDL_BUTTON_RIGHT:
      return eng::Key::Mouse1;
    case SDL_BUTTON_MIDDLE:
      return eng::Key::Mouse2;
    default:
      return eng::Key::None;
  }
}

// Where the window's events land on its surface: SDL gives mouse positions in window units and
// touches as 0..1 of the window; the interface lays out in the surface's pixels, which differ
// from window units on a high-density screen (the browser at a pixel ratio of 3).
struct EventScale {
  float x = 1, y = 1;  // surface pixels per window unit
  int surfaceW = 0, surfaceH = 0;
  eng::Vec2 Mouse(int mx, int my) const { return {mx * x, my * y}; }
};

// One SDL event to Input.
void FeedEvent(const SDL_Event& e, const EventScale& scale) {
  using eng::Input;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!e.key.repeat) Input::QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Input::QueueMouseMotion(scale.Mouse(e.motion.x, e.motion.y));
      // Dragged with the left button, the mouse moves its press as a finger would (the stick).
      if (e.motion.state & SDL_BUTTON_LMASK)
        Input::QueuePointer({0, eng::PointerPhase::Move, scale.Mouse(e.motion.x, e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Input::QueueKey(MouseKey(e.button.button), down);
      if (e.button.button == SDL_BUTTON_LEFT)
        Input::QueuePointer({0, down ? eng::PointerPhase::Down : eng::PointerPhase::Up,
                             scale.Mouse(e.button.x, e.button.y)});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      eng::PointerPhase phase = e.type == SDL_FINGERDOWN ? eng::PointerPhase::Down
                                : e.type == SDL_FINGERUP ? eng::PointerPhase::Up
                                                         : eng::PointerPhase::Move;
      int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
      Input::QueuePointer({id, phase, {e.tfinger.x * scale.surfaceW, e.tfinger.y * scale.surfaceH}});
      break;
    }
    case SDL_WINDOWEVENT:
      // The browser sends HIDDEN when its tab is hidden or the phone locks; a desktop window
      // minimised is the same to the player.
      if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        Input::QueueWindowHidden();
      break;
    default:
      break;
  }
}

}  // namespace

bool OpenWindow(bool offscreen, int width, int height, const std::string& title, std::string& error) {
#ifndef __EMSCRIPTEN__
  if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
#endif  // the page's canvas is the browser's only surface: pictures of a headless run are drawn there
  auto fail = [&error](const std::string& what) {
    error = what + " (" + SDL_GetError() + ")";
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("the video system could not start");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!offscreen) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
#ifdef __EMSCRIPTEN__
  // The page's canvas, off screen or not: it takes the page's size (the page styles it), at the
  // device's pixel ratio up to LimitPixelDensity's cap, whatever size was asked for.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
#endif
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w) return fail("no window could be made");
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    SDL_DestroyWindow(w);
    return fail("no GLES 3 context could be made");
  }
#ifndef __EMSCRIPTEN__
  SDL_GL_SetSwapInterval(offscreen ? 0 : 1);  // in the browser its animation frame paces the frames
#endif
  gWindow = w;
  gContext = c;
  return true;
}

void CloseWindow() {
  if (!gWindow) return;
  SDL_GL_DeleteContext(gContext);
  SDL_DestroyWindow(gWindow);
  gWindow = nullptr;
  gContext = nullptr;
}

void DrawableSize(int& w, int& h) { SDL_GL_GetDrawableSize(gWindow, &w, &h); }
void ResizeWindow(int w, int h) { SDL_SetWindowSize(gWindow, w, h); }
void PresentWindow() { SDL_GL_SwapWindow(gWindow); }

#ifndef __EMSCRIPTEN__
// The browser's sound output is its own (WebPlatform.cpp): SDL's there is a ScriptProcessorNode,
// which browsers have deprecated.
bool OpenAudio(const char* driver, int rate, AudioFill fill, void* user, std::string& opened, std::string& error) {
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio could not start: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = FillStream;
  want.userdata = user;
  gFill = fill;
  SDL_AudioSpec have;
  // No changes allowed: SDL converts to whatever the hardware wants behind the callback.
  {
    QuietAlsa quiet;
    gAudio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (gAudio == 0) {
    const char* current = SDL_GetCurrentAudioDriver();
    error = std::string("the ") + (current ? current : "default") + " driver opened no device: " + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  opened = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown";
  SDL_PauseAudioDevice(gAudio, 0);
  return true;
}

void CloseAudio() {
  if (gAudio == 0) return;
  SDL_CloseAudioDevice(gAudio);
  gAudio = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string NamedAudioDriver() {
  const char* named = std::getenv("SDL_AUDIODRIVER");
  return named ? named : "";
}
#endif

bool PumpEvents(bool feedInput) {
  EventScale scale;
  if (gWindow) {
    int w = 0, h = 0;
    SDL_GetWindowSize(gWindow, &w, &h);
    SDL_GL_GetDrawableSize(gWindow, &scale.surfaceW, &scale.surfaceH);
    if (w > 0 && h > 0) scale = {float(scale.surfaceW) / w, float(scale.surfaceH) / h, scale.surfaceW, scale.surfaceH};
  }
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (feedInput) FeedEvent(e, scale);
  }
  return open;
}

}  // namespace eng::platform
