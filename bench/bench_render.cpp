// Drawing figures: one frame of the demo scene at 1342 x 754 off screen (llvmpipe on this
// machine), and the visibility pass over many renderers with drawing off.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"

namespace {

void DrawDemoScene(benchmark::State& state, eng::QualityLevel level) {
  eng::Log::SetEcho(false);
  eng::EngineConfig config;
  config.contentDirs = {CITYGAME_CONTENT_DIR};
  config.renderMode = eng::RenderMode::Offscreen;
  config.windowWidth = 1342;
  config.windowHeight = 754;
  eng::Engine engine(config);
  if (!eng::GlDevice::Open(config.renderMode, config.windowWidth, config.windowHeight)) {
    state.SkipWithError("no off-screen GLES 3 context");
    return;
  }
  eng::QualitySettings::Apply(level);
  engine.LoadSceneFileNow(std::string(CITYGAME_CONTENT_DIR) + "/scenes/demo.json");
  engine.Frame(1.0f / 60);  // first frame uploads meshes, textures and glyphs
  glFinish();
  for (auto _ : state) {
    engine.Frame(1.0f / 60);
    glFinish();  // count the drawing, not only the submission
  }
  const eng::RenderStats& s = eng::RenderSystem::stats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["staticBatches"] = s.staticBatches;
  eng::QualitySettings::Apply(eng::QualityLevel::High);
  eng::GlDevice::Close();
}
void BM_DrawDemoScene(benchmark::State& state) { DrawDemoScene(state, eng::QualityLevel::High); }
void BM_DrawDemoSceneLowQuality(benchmark::State& state) { DrawDemoScene(state, eng::QualityLevel::Low); }
// Real time: llvmpipe draws on worker threads, which the main thread's CPU time leaves out.
BENCHMARK(BM_DrawDemoScene)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DrawDemoSceneLowQuality)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_VisibilityHeadless(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::EngineConfig config;
  eng::Engine engine(config);
  eng::Scene& scene = engine.NewEmptyScene("bench");
  scene.CreateGameObject("Camera")->AddComponent<eng::Camera>();
  int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    eng::GameObject* g = scene.CreateGameObject("Box");
    g->transform().SetPosition({static_cast<float>(i % 100) - 50, 0, static_cast<float>(i / 100) * 2 - 20});
    g->AddComponent<eng::MeshRenderer>();
  }
  engine.Frame(1.0f / 60);
  for (auto _ : state) engine.Frame(1.0f / 60);
  state.counters["visible"] = eng::RenderSystem::stats().visibleRenderers;
}
BENCHMARK(BM_VisibilityHeadless)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
