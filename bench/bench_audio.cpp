// Cost of mixing: one device buffer (1024 stereo frames, about 23 ms of sound) with N voices.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

static void BM_MixBuffer(benchmark::State& state) {
  eng::AudioMixer mixer;
  eng::AudioClipPtr music = eng::AudioClip::Load("synth:music");
  for (int i = 0; i < state.range(0); ++i) mixer.Start(music, static_cast<float>(i), 0.5f, true);
  std::vector<float> out(2048);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
