#pragma once
// The GLES 3 programs the renderer and the interface use, compiled once per device.
#include <string>

namespace eng {

struct LitProgram {
  unsigned id = 0;
  int viewProj, model, normalMat, color, tex, tiling, offset, emission, lightsOn, windowLight, lit, gloss, sunDir, sunColor, ambSky, ambGround, fogColor,
      fogRange, camPos, pointPos, pointColor, pointRange, pointCount, shadowMat, shadowMap, shadowOn,
      parts, partCount;  // the part matrices of a part-merged mesh (PartMesh), 0 parts for one model matrix
};

struct DepthProgram {
  unsigned id = 0;
  int viewProj, model, parts, partCount;
};

struct SkyProgram {
  unsigned id = 0;
  int invViewProj, zenith, horizon, ground, sunDir, sunColor;
};

struct UiProgram {
  unsigned id = 0;
  int screen, tex;
};

struct GlPrograms {
  LitProgram lit;
  SkyProgram sky;
  UiProgram ui;
  DepthProgram depth;
  unsigned emptyVao = 0;
};

// nullptr when there is no device or a program failed to build (logged once).
GlPrograms* Programs();

}  // namespace eng
