#pragma once
// What the game needs from the machine it runs on besides GL drawing and sound, in one place:
// start-up, the window and its GL context, the window's events, the clock, the folder for the
// player's data and whether there is a screen. GlDevice (engine/render) draws into the window;
// the sound device is AudioDevice's (engine/audio). The desktop build's implementation is on SDL
// (engine/platform/SdlPlatform.cpp); a second platform brings its own file in its place, and
// nothing above the engine changes.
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
void ResizeWindow(int w, int h);
void PresentWindow();  // shows what was drawn since the last call

// Reads the window's events since the last call, handing its keyboard, mouse and touches to
// Input (none when `feedInput` is false: the bot plays). False once the player closed the window.
bool PumpEvents(bool feedInput = true);
// Seconds on a steady clock (real time, for the windowed loop).
double Now();
// Where preferences and screenshots go when the command line names no folder (on the desktop
// $XDG_DATA_HOME/citygame, else ~/.local/share/citygame, else ./citygame-data).
std::string DefaultDataDir();
// Whether there is a display to open a window on.
bool DisplayAvailable();

}  // namespace eng::platform
