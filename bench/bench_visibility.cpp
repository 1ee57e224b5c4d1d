// Visibility passes over a still city of 1,000 / 10,000 / 50,000 static renderers (boxes on a
// square grid, 6 world units apart) watched by one camera that circles and turns. Prints the
// cost per frame of the visibility pass alone; it should grow far slower than the count.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace {

double PassMicroseconds(int count, int frames) {
  eng::EngineConfig config;
  eng::Engine engine(config);
  eng::Scene& scene = engine.NewEmptyScene("visibility");
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    eng::GameObject* g = scene.CreateGameObject("Block");
    g->SetStatic(true);
    g->transform().SetPosition({static_cast<float>(i % side) * 6.0f, 1, static_cast<float>(i / side) * 6.0f});
    g->transform().SetLocalScale({4, 2 + static_cast<float>(i % 7), 4});
    g->AddComponent<eng::MeshRenderer>();
  }
  eng::GameObject* eye = scene.CreateGameObject("Eye");
  eng::Camera* cam = eye->AddComponent<eng::Camera>();
  cam->farClipPlane = 300;
  auto* rs = scene.GetSystem<eng::RenderSystem>();
  float centre = side * 3.0f;
  auto place = [&](int f) {
    float a = static_cast<float>(f) * 0.01f;
    eye->transform().SetPosition({centre + std::cos(a) * centre * 0.5f, 12, centre + std::sin(a) * centre * 0.5f});
    eye->transform().SetEulerAngles({10, static_cast<float>(f) * 0.8f, 0});
  };
  place(0);
  engine.Frame(1.0f / 60);
  double spent = 0;
  for (int f = 1; f <= frames; ++f) {
    place(f);
    ++eng::Time::State().frameCount;
    auto start = std::chrono::steady_clock::now();
    rs->UpdateVisibility();
    spent += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  return spent / frames;
}

}  // namespace

int main() {
  eng::Log::SetEcho(false);
  std::printf("visibility pass, one moving camera, static renderers\n");
  double first = 0;
  for (int count : {1000, 10000, 50000}) {
    double us = PassMicroseconds(count, 600);
    if (first == 0) first = us;
    std::printf("%6d renderers  %8.1f us/frame  (%.1fx the 1,000 case for %dx the renderers)\n", count, us, us / first,
                count / 1000);
  }
  return 0;
}
