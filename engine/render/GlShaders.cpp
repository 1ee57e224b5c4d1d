/*
 * Holds the GLSL sources of four GL programs (lit surfaces, sky, interface and shadow depth) and
 * builds them the first time they are asked for. Programs() is the way in: it sends each pair of
 * sources through Link, which calls Compile for both stages, then looks up the uniform locations
 * that drawing code sets. Ids and locations are kept in the device's own resources together with
 * the outcome, so a later call only reads them back. The attribute locations written in the mesh
 * shaders must agree with the ones Mesh::Bind sets up.
 */
#include "engine/render/GlShaders.h"

#include <GLES3/gl3.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/GlDevice.h"

namespace eng {
namespace {

// uPartCount only chooses the branch and does not limit the index, so every aPart must round to a
// slot from 0 to 31 that has been filled. Adding 0.5 before the cast guards against an
// interpolated or stored 2.9999 becoming part 2. Worked normal: with a scale of 2 along x, the
// squared axis length is 4, so a normal x of 1 becomes 1 / 4 * 2 = 0.5, the inverse scale. The
// length is put right by normalize in the fragment shader.
const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aPart;
layout(location = 5) in float aGloss;
layout(location = 6) in float aGlow;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uShadowMat;
uniform mat4 uParts[32];
uniform int uPartCount;
out vec3 vWorld;
out vec4 vShadow;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vGloss;
out float vGlow;
void main() {
  vec4 w;
  if (uPartCount > 0) {
    // A part-merged mesh: each vertex follows its part's matrix. The parts' matrices rotate and
    // scale along their axes only, so dividing by each axis's squared length gives the normal
    // the inverse transpose would.
    mat4 m = uParts[int(aPart + 0.5)];
    mat3 r = mat3(m);
    w = m * vec4(aPos, 1.0);
    vNormal = r * (aNormal / vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2])));
  } else {
    w = uModel * vec4(aPos, 1.0);
    vNormal = uNormalMat * aNormal;
  }
  vWorld = w.xyz;
  vUv = aUv;
  vColor = aColor;
  vGloss = aGloss;
  vGlow = aGlow;
  vShadow = uShadowMat * w;
  gl_Position = uViewProj * w;
}
)";

// Colours are squared on the way in and square-rooted at the end, a cheap gamma of 2, so all light
// is added up in linear space; a colour added without toLinear would come out too bright. The
// shadow fade reaches full strength 0.05 of the map's width from its edge, since 0.05 * 20 = 1.
// uFogRange holds start, end and an on switch in z: with 50 and 150, a point 100 away gives f =
// 0.5 and an even mix. The normal is turned towards the viewer, so sheets are lit from both sides.
const char* kLitFs = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vGloss;
in float vGlow;
in vec4 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec2 uTiling;
uniform vec2 uOffset;
uniform float uEmission;
uniform float uLightsOn;
uniform vec3 uWindowLight;
uniform float uLit;
uniform float uGloss;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uFogColor;
uniform vec3 uFogRange;
uniform vec3 uCamPos;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform int uPointCount;
out vec4 fragColor;
vec3 toLinear(vec3 c) { return c * c; }
// Share of the sun that reaches this point from the sun's depth map, fading out towards the
// edge of the shadowed area.
float sunShadow() {
  if (uShadowOn < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  vec2 edge = min(p.xy, 1.0 - p.xy);
  if (edge.x < 0.0 || edge.y < 0.0 || p.z > 1.0) return 1.0;
  float s = texture(uShadowMap, p);  // the sampler compares and filters 2x2 texels
  float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
  return mix(1.0, s, fade);
}
void main() {
  vec4 texel = texture(uTex, vUv * uTiling + uOffset);
  vec4 base = vec4(texel.rgb, 1.0) * uColor * vColor;
  vec3 albedo = toLinear(base.rgb);
  vec3 col = albedo;
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCamPos - vWorld);
    if (dot(n, v) < 0.0) n = -n;
    float hemi = n.y * 0.5 + 0.5;
    vec3 light = mix(toLinear(uAmbGround), toLinear(uAmbSky), hemi);
    float nd = max(dot(n, uSunDir), 0.0) * sunShadow();
    light += toLinear(uSunColor) * nd;
    vec3 h = normalize(uSunDir + v);
    float highlight = pow(max(dot(n, h), 0.0), 48.0) * uGloss * vGloss * step(0.0, nd);
    for (int i = 0; i < 4; ++i) {
      if (i >= uPointCount) break;
      vec3 d = uPointPos[i] - vWorld;
      float dist = length(d);
      float att = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
      light += toLinear(uPointColor[i]) * max(dot(n, d / max(dist, 1e-4)), 0.0) * att * att;
    }
    col = albedo * light + toLinear(uSunColor) * highlight;
  }
  // After dark: lamp heads and headlights give off their colour, and the texture's night mask
  // (alpha 0) lights windows, brighter where the pane is (so frames and blinds still show).
  float pane = 0.35 + dot(texel.rgb, vec3(0.9));
  col += uLightsOn * (albedo * uEmission * vGlow * 1.6 + toLinear(uWindowLight) * (1.0 - texel.a) * pane);
  if (uFogRange.z > 0.5) {
    float dist = length(vWorld - uCamPos);
    float f = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    col = mix(col, toLinear(uFogColor), f * f * (3.0 - 2.0 * f));
  }
  fragColor = vec4(sqrt(max(col, vec3(0.0))), base.a);
}
)";

// Chooses between part matrix and model matrix exactly as the lit shader does; if the two
// differed, shadows would part from the meshes that cast them. Here uViewProj has to be the sun's
// view. aPart stays at location 4 so that the same vertex array serves both programs.
const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 4) in float aPart;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uParts[32];
uniform int uPartCount;
void main() {
  mat4 m = uPartCount > 0 ? uParts[int(aPart + 0.5)] : uModel;
  gl_Position = uViewProj * m * vec4(aPos, 1.0);
}
)";

// No colour output: the depth that rasterising writes is the whole result.
const char* kDepthFs = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Needs no vertex buffer: a draw of three vertices gives (-1, -1), (3, -1) and (-1, 3), one
// triangle that covers the whole screen without a diagonal seam. With z equal to w the depth is 1,
// the far plane, so a strict "less" test against a buffer cleared to 1 would reject it.
const char* kSkyVs = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected at the near and far planes, and the difference is the view direction.
// Below the horizon the ground colour is reached in full at dir.y = -1/6. The power of 900 draws
// the tight sun disc and the power of 12 the wide glow; both expect uSunDir to be of unit length
// and to point towards the sun.
const char* kSkyFs = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  vec3 col = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, 0.55)) : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
  float s = max(dot(dir, uSunDir), 0.0);
  col += uSunColor * (pow(s, 900.0) * 1.5 + pow(s, 12.0) * 0.18);
  fragColor = vec4(col, 1.0);
}
)";

// Positions are in the units of uScreen with the origin at the top left and y downwards. On an 800
// x 600 screen (0, 0) maps to (-1, 1), and (800, 600) to (1, -1).
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texture is sampled every time, so a plain coloured shape needs a white texture bound.
const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Returns 0 on failure, which GL never hands out as a shader name, so callers can test the result
// directly.
unsigned Compile(GLenum kind, const char* src, const char* name) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    // GL cuts a longer log to the buffer's size and ends it with a zero, so the text can be joined
    // as it is.
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("shader '") + name + "' does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned Link(const char* vs, const char* fs, const char* name) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it once the program goes, and the linked
  // program keeps working.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(std::string("shader '") + name + "' does not link: " + log);
    return 0;
  }
  return p;
}

}  // namespace

// The first call does GL work, so the device's context must be current on the calling thread.
GlPrograms* Programs() {
  GlDevice* device = GlDevice::Get();
  if (!device) return nullptr;
  // `tried` tells "not built yet" from "built and failed", which a null pointer alone could not.
  struct Linked {
    std::unique_ptr<GlPrograms> programs;
    bool tried = false, failed = false;
  };
  Linked& linked = device->Resource<Linked>();
  if (linked.tried) return linked.failed ? nullptr : linked.programs.get();
  // Set before building, so that a failure is not compiled and logged again on every call.
  linked.tried = true;
  linked.programs = std::make_unique<GlPrograms>();
  std::unique_ptr<GlPrograms>& programs = linked.programs;
  bool& failed = linked.failed;
  GlPrograms& p = *programs;
  p.lit.id = Link(kLitVs, kLitFs, "lit");
  p.sky.id = Link(kSkyVs, kSkyFs, "sky");
  p.ui.id = Link(kUiVs, kUiFs, "interface");
  p.depth.id = Link(kDepthVs, kDepthFs, "shadow depth");
  // All or nothing: a caller that gets a pointer can count on four usable programs.
  failed = !p.lit.id || !p.sky.id || !p.ui.id || !p.depth.id;
  if (failed) return nullptr;
  // GL answers -1 for a name that is misspelt or that the linker dropped as unused, and setting
  // location -1 is silently ignored, so a typing error here shows only as a wrong picture.
  auto u = [](unsigned prog, const char* n) { return glGetUniformLocation(prog, n); };
  LitProgram& l = p.lit;
  l.viewProj = u(l.id, "uViewProj");
  l.model = u(l.id, "uModel");
  l.normalMat = u(l.id, "uNormalMat");
  l.color = u(l.id, "uColor");
  l.tex = u(l.id, "uTex");
  l.tiling = u(l.id, "uTiling");
  l.offset = u(l.id, "uOffset");
  l.emission = u(l.id, "uEmission");
  l.lightsOn = u(l.id, "uLightsOn");
  l.windowLight = u(l.id, "uWindowLight");
  l.lit = u(l.id, "uLit");
  l.gloss = u(l.id, "uGloss");
  l.sunDir = u(l.id, "uSunDir");
  l.sunColor = u(l.id, "uSunColor");
  l.ambSky = u(l.id, "uAmbSky");
  l.ambGround = u(l.id, "uAmbGround");
  l.fogColor = u(l.id, "uFogColor");
  l.fogRange = u(l.id, "uFogRange");
  l.camPos = u(l.id, "uCamPos");
  // For an array the plain name gives the location of element 0, from which a single call can set
  // several elements.
  l.pointPos = u(l.id, "uPointPos");
  l.pointColor = u(l.id, "uPointColor");
  l.pointRange = u(l.id, "uPointRange");
  l.pointCount = u(l.id, "uPointCount");
  l.shadowMat = u(l.id, "uShadowMat");
  l.shadowMap = u(l.id, "uShadowMap");
  l.shadowOn = u(l.id, "uShadowOn");
  l.parts = u(l.id, "uParts");
  l.partCount = u(l.id, "uPartCount");
  p.depth.viewProj = u(p.depth.id, "uViewProj");
  p.depth.model = u(p.depth.id, "uModel");
  p.depth.parts = u(p.depth.id, "uParts");
  p.depth.partCount = u(p.depth.id, "uPartCount");
  SkyProgram& s = p.sky;
  s.invViewProj = u(s.id, "uInvViewProj");
  s.zenith = u(s.id, "uZenith");
  s.horizon = u(s.id, "uHorizon");
  s.ground = u(s.id, "uGround");
  s.sunDir = u(s.id, "uSunDir");
  s.sunColor = u(s.id, "uSunColor");
  p.ui.screen = u(p.ui.id, "uScreen");
  p.ui.tex = u(p.ui.id, "uTex");
  // A vertex array with no attributes enabled, for draws such as the sky's that make their
  // positions from gl_VertexID.
  glGenVertexArrays(1, &p.emptyVao);
  return programs.get();
}

}  // namespace eng
