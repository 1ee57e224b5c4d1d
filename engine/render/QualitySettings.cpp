/*
 * Holds the drawing knobs as shared static values and sets them together from one of two levels.
 * ChooseFor turns the player's choice into a level, asking AutoLevelFor only for Auto, and Apply
 * then overwrites all seven level knobs, so a knob tuned by hand must be set after it.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cctype>

namespace eng {

int QualitySettings::msaaSamples = 4;
int QualitySettings::shadowMapSize = 1024;
float QualitySettings::renderScale = 1.0f;
float QualitySettings::maxPixelDensity = 0.0f;
float QualitySettings::drawDistance = 1e9f;
float QualitySettings::shadowDistance = 45.0f;
// Until Apply runs, practically nothing is far enough to be drawn coarse.
float QualitySettings::lodDistance = 1e9f;
QualityChoice QualitySettings::choice = QualityChoice::High;
QualityLevel QualitySettings::level_ = QualityLevel::High;

QualityLevel QualitySettings::Level() { return level_; }

void QualitySettings::Apply(QualityLevel level) {
  level_ = level;
  if (level == QualityLevel::High) {
    msaaSamples = 4;
    shadowMapSize = 1024;
    renderScale = 1.0f;
    maxPixelDensity = 0.0f;
    drawDistance = 1e9f;
    shadowDistance = 45.0f;
    lodDistance = 60.0f;
  } else {
    msaaSamples = 1;
    shadowMapSize = 512;
    renderScale = 0.5f;
    // A software rasterizer shades every pixel on the processor: at a phone's pixel ratio of 3 the
    // browser's frame costs about five times that at 1 (bench/web_vs_desktop.py).
    maxPixelDensity = 1.0f;
    // For a screen camera that sees farther, RenderSystem ends the fog by 95, before this edge.
    drawDistance = 100.0f;
    shadowDistance = 25.0f;
    // Anything at a distance above 0 takes its simpler shape.
    lodDistance = 0.0f;
  }
}

QualityLevel QualitySettings::AutoLevelFor(const std::string& glRenderer) {
  std::string name = glRenderer;
  // The names below are lower case, so "SwiftShader" matches too; tolower needs the unsigned char
  // for bytes above 127.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
    if (name.find(soft) != std::string::npos) return QualityLevel::Low;
  return QualityLevel::High;
}

void QualitySettings::ChooseFor(const std::string& glRenderer) {
  switch (choice) {
    case QualityChoice::Low:
      Apply(QualityLevel::Low);
      break;
    case QualityChoice::High:
      Apply(QualityLevel::High);
      break;
    case QualityChoice::Auto:
      Apply(AutoLevelFor(glRenderer));
      break;
  }
}

const char* QualitySettings::Name(QualityLevel level) { return level == QualityLevel::Low ? "low" : "high"; }

}  // namespace eng
