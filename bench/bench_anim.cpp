// Cost of animating a crowd: N part-built characters walking, with their Animators
// evaluated (transitions, hooks, pose sampling and writing 11 parts each) once a frame.
#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// Builds N walking figures in one scene and times whole engine frames over them. MakeWalker
// assembles the body from nested transforms, then gives the root an Animator with two states, and
// BM_AnimateCrowd calls it once per character before running the engine. One frame runs before
// timing starts, so first-frame work stays out of the result.
eng::GameObject* MakeWalker(eng::Scene& s, int i) {
  eng::GameObject* root = s.CreateGameObject("Walker" + std::to_string(i));
  eng::Transform& r = root->transform();
  auto part = [&](const char* name, eng::Transform* parent, eng::Vec3 at) {
    eng::GameObject* g = s.CreateGameObject(name, parent);
    g->transform().SetLocalPosition(at);
    return &g->transform();
  };
  eng::Transform* hips = part("Hips", &r, {0, 1, 0});
  eng::Transform* torso = part("Torso", hips, {0, 0.1f, 0});
  part("Head", torso, {0, 0.6f, 0});
  // The inner call runs first and returns the upper arm's transform, which becomes the parent of
  // the forearm. Offsets are local, so the forearm hangs 0.3 below its arm.
  part("ForearmL", part("ArmL", torso, {-0.25f, 0.5f, 0}), {0, -0.3f, 0});
  part("ForearmR", part("ArmR", torso, {0.25f, 0.5f, 0}), {0, -0.3f, 0});
  part("ShinL", part("LegL", hips, {-0.12f, -0.05f, 0}), {0, -0.45f, 0});
  part("ShinR", part("LegR", hips, {0.12f, -0.05f, 0}), {0, -0.45f, 0});

  auto* a = root->AddComponent<eng::Animator>();
  a->parameters = {{"Speed", eng::AnimatorParameterType::Float, {1.0f}}};
  a->states.resize(2);
  a->states[0].name = "Idle";
  a->states[1].name = "Walk";
  a->states[1].pose = eng::PoseKind::Walk;
  a->states[1].speedParam = "Speed";
  a->transitions.resize(2);
  a->transitions[0].from = "Idle";
  a->transitions[0].to = "Walk";
  a->transitions[0].conditions.resize(1);
  // Speed starts at 1.0, above 0.1, so Idle gives way to Walk. The reverse transition tests the
  // opposite condition, so the two can't both hold and flip the state back and forth.
  a->transitions[0].conditions[0] = {"Speed", eng::ConditionOp::Greater, {0.1f}};
  a->transitions[1].from = "Walk";
  a->transitions[1].to = "Idle";
  a->transitions[1].conditions.resize(1);
  a->transitions[1].conditions[0] = {"Speed", eng::ConditionOp::LessEqual, {0.1f}};
  return root;
}

}  // namespace

static void BM_AnimateCrowd(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Engine engine(eng::EngineConfig{});
  eng::Scene& s = engine.NewEmptyScene("crowd");
  for (int i = 0; i < state.range(0); ++i) MakeWalker(s, i);
  engine.Frame(1.0f / 60.0f);
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.counters["characters"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimateCrowd)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
