// Cost of the sound: mixing one device buffer (1024 stereo frames, about 23 ms of sound) with N
// voices (panned, each at its own pitch, as cars' engines play), and building each synthesised
// sound once (what its first use costs).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/internal/AudioSynth.h"

static void BM_MixBuffer(benchmark::State& state) {
  eng::AudioMixer mixer;
  eng::AudioClipPtr music = eng::AudioClip::Load("synth:music");
  for (int i = 0; i < state.range(0); ++i)
    mixer.Start(music, static_cast<float>(i), {0.5f, 0.3f * (i % 3 - 1), 1.0f + 0.01f * i}, true);
  std::vector<float> out(2048);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

static void BM_Synthesise(benchmark::State& state, const std::string& sound) {
  for (auto _ : state) benchmark::DoNotOptimize(eng::AudioSynth::Make(sound));
}

int main(int argc, char** argv) {
  for (const std::string& name : eng::AudioSynth::Names())
    benchmark::RegisterBenchmark(("BM_Synthesise/" + name).c_str(), BM_Synthesise, name)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
