// Drawing cost of the shipped levels off screen at 1280 x 720 (llvmpipe on this machine), at Low
// and High, from fixed street views: 4 units behind the hero's start, and the two junctions
// nearest the middle of the city and of its south-west quarter, each looking north, east, south
// and west from 2.4 units up, tilted down a little like the hero's camera. The level runs a second first (the
// spawner fills the streets; 20 cars and 20 pedestrians), then the hero's camera is unhooked
// from the hero and placed at each view. Prints draw calls, triangles and wall ms per frame for
// every view, then each level's busiest view and its mean frame. LP_NUM_THREADS sets llvmpipe's
// rasterizer threads.
//   build/bench/bench_draw_levels [frames per view] [only level] [picture folder]
//   (only: the levels whose name starts with it; pictures: the last frame of each view as PNG)
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "packages/traffic/JunctionController.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct View {
  eng::Vec3 at;
  float heading;  // degrees about y, 0 looks along +z (north)
  std::string name;
};

struct Figures {
  int drawCalls = 0, triangles = 0;
  double ms = 0;
};

eng::Vec3 NearestJunction(eng::Scene& s, eng::Vec3 to) {
  eng::Vec3 best = to;
  float bestDist = 1e30f;
  for (traffic::JunctionController* j : s.FindObjectsOfType<traffic::JunctionController>()) {
    eng::Vec3 p = j->transform().position();
    float d = eng::Distance(p, to);
    if (d < bestDist) bestDist = d, best = p;
  }
  return best;
}

// The city's extent from its junctions, and the views on it.
std::vector<View> StreetViews(eng::Scene& s, eng::Vec3 heroStart) {
  eng::Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
  for (traffic::JunctionController* j : s.FindObjectsOfType<traffic::JunctionController>()) {
    lo = eng::Min(lo, j->transform().position());
    hi = eng::Max(hi, j->transform().position());
  }
  std::vector<std::pair<eng::Vec3, std::string>> points = {
      {heroStart, "start"},
      {NearestJunction(s, (lo + hi) * 0.5f), "middle"},
      {NearestJunction(s, lo + (hi - lo) * 0.25f), "quarter"}};
  std::vector<View> views;
  const char* headings[] = {"N", "E", "S", "W"};
  for (size_t i = 0; i < points.size(); ++i)
    for (int k = 0; k < 4; ++k) {
      eng::Vec3 at = points[i].first;
      if (i == 0) at = at - eng::Quat::Euler({0, 90.0f * k, 0}) * eng::Vec3{0, 0, 4};  // behind the hero, as its rig
      views.push_back({{at.x, 2.4f, at.z}, 90.0f * k, points[i].second + "-" + headings[k]});
    }
  return views;
}

// Unhooks the main camera from the hero's rig so that it stays where the bench puts it.
eng::Camera* FreeCamera() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return nullptr;
  for (const auto& c : cam->gameObject().components())
    if (c.get() != cam) c->SetEnabled(false);
  cam->transform().SetParent(nullptr);
  return cam;
}

std::vector<Figures> DrawLevel(const std::string& file, eng::QualityLevel quality, int frames,
                               const std::string& pictures, const std::string& level, std::vector<View>& views) {
  eng::EngineConfig config;
  config.contentDirs = {CITYGAME_BAKED_CONTENT_DIR, CITYGAME_CONTENT_DIR};
  config.renderMode = eng::RenderMode::Offscreen;
  config.windowWidth = kWidth;
  config.windowHeight = kHeight;
  eng::Engine engine(config);
  std::vector<Figures> out;
  if (!eng::GlDevice::Open(config.renderMode, kWidth, kHeight)) {
    std::printf("no off-screen GLES 3 context\n");
    return out;
  }
  eng::QualitySettings::Apply(quality);
  eng::Prefs::CloseInMemory();
  eng::Prefs::SetInt("maxcars", 20);
  eng::Prefs::SetInt("maxhumans", 20);
  engine.LoadSceneFileNow(file);
  eng::Vec3 heroStart;
  if (eng::GameObject* hero = engine.activeScene()->FindWithTag("Player")) heroStart = hero->transform().position();
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);
  eng::Camera* cam = FreeCamera();
  if (!cam) {
    std::printf("no main camera in %s\n", file.c_str());
    return out;
  }
  views = StreetViews(*engine.activeScene(), heroStart);
  for (const View& v : views) {
    cam->transform().SetPositionAndRotation(v.at, eng::Quat::Euler({8, v.heading, 0}));
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60);  // uploads, and visibility settles
    glFinish();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      engine.Frame(1.0f / 60);
      glFinish();  // count the drawing, not only the submission
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const eng::RenderStats& s = eng::RenderSystem::stats();
    out.push_back({s.drawCalls, s.triangles, spent.count() / frames});
    if (!pictures.empty()) {
      std::string name = pictures + "/" + level + "-" + eng::QualitySettings::Name(quality) + "-" + v.name + ".png";
      eng::RenderSystem::RequestScreenCapture(name);
      engine.Frame(1.0f / 60);
    }
  }
  eng::QualitySettings::Apply(eng::QualityLevel::High);
  eng::GlDevice::Close();
  return out;
}

}  // namespace

// Every level of the build ("levels/NAME.json" after the menu), so a new level is measured too.
std::vector<std::string> LevelsOfTheBuild() {
  eng::EngineConfig config;
  config.contentDirs = {CITYGAME_BAKED_CONTENT_DIR, CITYGAME_CONTENT_DIR};
  eng::Engine engine(config);
  engine.LoadBuildList();
  std::vector<std::string> levels;
  for (const std::string& scene : engine.buildList()) {
    std::string name = scene.substr(scene.rfind('/') + 1);
    if (scene.rfind("levels/", 0) == 0 && name.size() > 5) levels.push_back(name.substr(0, name.size() - 5));
  }
  return levels;
}

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 20;
  std::string only = argc > 2 ? argv[2] : "";
  std::string pictures = argc > 3 ? argv[3] : "";
  eng::Log::SetEcho(false);
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("levels drawn off screen at %d x %d, %d frames a view, llvmpipe threads: %s\n", kWidth, kHeight,
              frames, threads ? threads : "default");
  std::string baked = CITYGAME_BAKED_CONTENT_DIR;
  for (const std::string& level : LevelsOfTheBuild()) {
    if (!only.empty() && level.rfind(only, 0) != 0) continue;
    for (eng::QualityLevel q : {eng::QualityLevel::Low, eng::QualityLevel::High}) {
      std::vector<View> views;
      std::vector<Figures> f = DrawLevel(baked + "/levels/" + level + ".json", q, frames, pictures, level, views);
      if (f.empty()) continue;
      double total = 0;
      size_t busiest = 0;
      int mostTriangles = 0;
      for (size_t i = 0; i < f.size(); ++i) {
        std::printf("  %s %-4s %-10s %4d draws %7d triangles %7.2f ms\n", level.c_str(), eng::QualitySettings::Name(q),
                    views[i].name.c_str(), f[i].drawCalls, f[i].triangles, f[i].ms);
        total += f[i].ms;
        if (f[i].drawCalls > f[busiest].drawCalls) busiest = i;
        mostTriangles = std::max(mostTriangles, f[i].triangles);
      }
      double mean = total / static_cast<double>(f.size());
      std::printf("%s %-4s busiest view %s: %d draws, %d triangles; most triangles %d; mean %.2f ms/frame (%.1f FPS)\n",
                  level.c_str(), eng::QualitySettings::Name(q), views[busiest].name.c_str(), f[busiest].drawCalls,
                  f[busiest].triangles, mostTriangles, mean, 1000.0 / mean);
    }
  }
  return 0;
}
