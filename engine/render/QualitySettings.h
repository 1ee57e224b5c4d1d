#pragma once
// Drawing quality choices the game makes at run time.
#include <string>

namespace eng {

enum class AnisotropicFiltering { Disable, Enable, ForceEnable };

// What the player (or the command line) asked for. Auto picks Low on software renderers
// (llvmpipe, softpipe, swrast) and High elsewhere once the drawing device is open. The values
// are those kept under the preference key "quality".
enum class QualityChoice { Auto = 0, Low = 1, High = 2 };
enum class QualityLevel { Low, High };

struct QualitySettings {
  // Enable and ForceEnable filter every mipmapped texture anisotropically where the device
  // offers it (textures make no choice of their own); Disable (the default) does not.
  static AnisotropicFiltering anisotropicFiltering;
  // The anisotropy the textures use now: 1 when off or not offered, else up to 16.
  static float MaxAnisotropy();

  // The level's knobs. High is the full look; Low trades edges, shadow detail, resolution
  // and distance for speed while keeping the same picture.
  static int msaaSamples;     // samples of the screen framebuffer (1: no multisampling)
  static int shadowMapSize;   // side of the sun's depth map in texels; 0: no sun shadows
  static float renderScale;   // the 3D view is drawn at this fraction of the screen and scaled up
  // Most surface pixels per window unit (a phone's browser: per CSS pixel, of the device's 3 or
  // so); 0: all the screen has. Held for the window's life once the device opens.
  static float maxPixelDensity;
  static float drawDistance;  // screen cameras' far plane is pulled in to this (fog hides the edge)
  static float shadowDistance;  // world units: half the side of the sun-shadowed square ahead of the camera
  static float lodDistance;     // world units: beyond this round shapes are drawn with fewer facets

  static QualityChoice choice;  // what was asked for; Auto until the game says otherwise
  static QualityLevel Level();  // the level in effect
  // Sets every knob to the level's values.
  static void Apply(QualityLevel level);
  // The level Auto means on the renderer named `glRenderer` (GL_RENDERER).
  static QualityLevel AutoLevelFor(const std::string& glRenderer);
  // Resolves `choice` for the renderer now drawing and applies it (GlDevice calls this on open).
  static void ChooseFor(const std::string& glRenderer);
  static const char* Name(QualityLevel level);

 private:
  static QualityLevel level_;
};

}  // namespace eng
