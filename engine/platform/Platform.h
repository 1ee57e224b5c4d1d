#pragma once
// What the game needs from the machine it runs on, in one place: start-up, the window and its GL
// context, the window's events, the sound output, the clock, the folder for the player's data
// and whether there is a screen, and who drives the windowed frames. GlDevice (engine/render)
// draws into the window, AudioDevice (engine/audio) mixes into the sound output. The window, its
// events and the sound are SDL's on both platforms (engine/platform/SdlPlatform.cpp); the rest is
// the desktop's (DesktopPlatform.cpp) or the browser's (WebPlatform.cpp, the emscripten build),
// and nothing above the engine changes.
#include <functional>
#include <string>

namespace eng::platform {

// Before the engine opens anything: the platform library leaves SIGTERM and SIGINT to the game
// (they end the run at the end of a frame).
void Start();
// The window and its GL ES 3 context, one at a time. Opens it (`offscreen`: a surface that is
// never shown; else a resizable window) with its context current; false, with the reason in
// `error`, when either cannot be made.
bool OpenWindow(bool offscreen, int width, int height, const std::string& title, std::string& error);
void CloseWindow();
void DrawableSize(int& w, int& h);  // pixels of the window's surface
// At most `most` surface pixels per window unit from now on (0: as many as the screen has). A
// high-density screen has several (a phone's browser: its device pixel ratio, often 3); the window
// keeps its size on screen and the platform scales the smaller surface up to fill it. The desktop's
// window has one pixel per unit already.
void LimitPixelDensity(float most);
void ResizeWindow(int w, int h);
void PresentWindow();  // shows what was drawn since the last call
// True once after the window's GL context was lost and given back (a phone's browser takes it
// when memory runs short or the page sleeps): every GL object made before is gone.
bool TakeContextRestored();
// The name of what draws, where GL's own name hides it (the browser says "WebKit WebGL" and tells
// the real one through WEBGL_debug_renderer_info); empty where GL_RENDERER says it.
std::string RendererName();

// The sound output: stereo float frames at `rate` frames a second, pulled on the platform's
// audio thread by `fill` (`frames` frames into `out`). Opens it through the driver `driver`
// names (null: the platform's choice; "dummy": one that keeps the real rate and plays nowhere)
// and starts it; false with the reason in `error`. `opened` names the driver that opened.
using AudioFill = void (*)(void* user, float* out, int frames);
bool OpenAudio(const char* driver, int rate, AudioFill fill, void* user, std::string& opened, std::string& error);
void CloseAudio();
// The sound driver the environment names (SDL_AUDIODRIVER on the desktop), or empty.
std::string NamedAudioDriver();

// Reads the window's events since the last call, handing its keyboard, mouse and touches to
// Input (none when `feedInput` is false: the bot plays), positions in the surface's pixels.
// False once the player closed the window.
bool PumpEvents(bool feedInput = true);
// Seconds on a steady clock (real time, for the windowed loop).
double Now();
// Where preferences and screenshots go when the command line names no folder (on the desktop
// $XDG_DATA_HOME/citygame, else ~/.local/share/citygame, else ./citygame-data; in the browser the
// folder the page keeps in IndexedDB).
std::string DefaultDataDir();
// Whether there is a display to open a window on.
bool DisplayAvailable();
// Whether work may go to threads of its own (not in the browser, whose page runs one thread).
bool ThreadsAvailable();

// Runs the frames of a run: `frame` until it returns false, then `done`, whose value is the run's
// exit status. On the desktop a loop, starting a frame every `pace` seconds when it is given (a
// frame done early waits), that returns done's value; in the browser the page's animation frame
// calls `frame` (`pace` is the display's there) and the call never returns: the caller's locals
// stay alive for both, and done's value goes to ReportExit.
int RunFrames(const std::function<bool()>& frame, const std::function<int()>& done, double pace = 0);

// The run has ended with exit status `code`: the page records it for whoever watches the page
// (a test reads it); on the desktop the process exits with it, and this does nothing.
void ReportExit(int code);

// A file in the data folder was replaced: the browser copies the folder to the page's lasting
// storage (IndexedDB), one copy after another, so the stored folder always holds whole files;
// on the desktop the file system keeps it already.
void DataDirChanged();

// Offers the file at `path` to the player as a download (the browser, where the data folder is
// out of the player's reach: the screenshot key); the desktop's data folder is in reach already.
void OfferDownload(const std::string& path);

}  // namespace eng::platform
