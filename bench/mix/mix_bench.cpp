// The mixer's cost: one second of output (11,000 samples) with three effects
// sounding, as the callback sees it (buffers of 512 frames) and as clocked
// mode mixes it (one tick, ~604 samples, at a time). Also prints the output
// format SDL grants on this machine.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sbkit.h"
#include "sbmix.h"

namespace {

const std::vector<int8_t>& Sample() {
  static const std::vector<int8_t> s = [] {
    std::vector<int8_t> v(4 * sbmix::kRate);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int8_t>((i * 37) % 256 - 128);
    return v;
  }();
  return s;
}

void StartThree() {
  sbmix::ResetVoices();
  const auto& s = Sample();
  const auto n = static_cast<uint32_t>(s.size());
  sbmix::SetVoiceVolume(sbmix::StartVoice(s.data(), n), 15);
  sbmix::SetVoiceVolume(sbmix::StartVoice(s.data() + 1000, n - 1000), 15);
  sbmix::SetVoiceVolume(sbmix::StartVoice(s.data() + 2000, n - 2000), 15);
}

// One second of output in callback-sized buffers.
void BM_MixSecondThreeVoices(benchmark::State& state) {
  const int32_t buffer = static_cast<int32_t>(state.range(0));
  std::vector<int16_t> out(static_cast<size_t>(buffer));
  for (auto _ : state) {
    StartThree();
    for (int32_t done = 0; done < sbmix::kRate; done += buffer) {
      sbmix::MixVoices(out.data(), std::min(buffer, sbmix::kRate - done));
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Percent of one core: time per second of output, times 100.
  state.counters["core_pct"] =
      benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * sbmix::kRate);
}
BENCHMARK(BM_MixSecondThreeVoices)->Arg(512)->Arg(604)->Arg(64);

// Silence: no voice sounding, the common case between effects.
void BM_MixSecondSilence(benchmark::State& state) {
  std::vector<int16_t> out(512);
  sbmix::ResetVoices();
  for (auto _ : state) {
    for (int32_t done = 0; done < sbmix::kRate; done += 512) {
      sbmix::MixVoices(out.data(), std::min(512, sbmix::kRate - done));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * sbmix::kRate);
}
BENCHMARK(BM_MixSecondSilence);

// Clocked mode through the kit, on whatever device SDL opens (the dummy
// driver on a machine without audio, see main):
// 18 ticks, 10,875 samples, with three effects that last exactly as long.
void BM_ClockedSecondThreeVoices(benchmark::State& state) {
  SBConfigure(true, true);
  if (SBSetUp() == 0) {
    state.SkipWithError("no clocked output");
    return;
  }
  GoVarmint();
  const auto& s = Sample();
  constexpr uint32_t kLength = 10875;
  for (auto _ : state) {
    for (uint32_t k = 0; k < 3; ++k) AlterSoundEffect(PlaySound(s.data() + 1000 * k, kLength, 0), 8, 15);
    for (int t = 0; t < 18; ++t) SBAdvanceTicks(1);
  }
  if (sounds_in_queue.load() != 0) state.SkipWithError("effects did not end");
  state.counters["core_pct"] =
      benchmark::Counter(0.01 * kLength / sbmix::kRate,  // an iteration is 10875 / 11000 s of output
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  DropDeadVarmint();
  SBCleanUp();
}
BENCHMARK(BM_ClockedSecondThreeVoices);

void PrintObtainedFormat() {
  SBConfigure(true, false);
  if (SBSetUp() == 0) {
    std::printf("output device: none could be opened (SDL: %s)\n", SDL_GetError());
    return;
  }
  const sbmix::DeviceInfo d = sbmix::Device();
  std::printf("output device: %s, obtained %d Hz, format 0x%04X, %d channel(s), %d frames a buffer (%.1f ms)\n",
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", d.freq, d.format, d.channels, d.samples,
              1000.0 * d.samples / d.freq);
  SBCleanUp();
}

}  // namespace

int main(int argc, char** argv) {
  // Without a sound card the kit has no device; SDL's dummy driver stands in
  // so that the mixing can still be measured. SDL_AUDIODRIVER, when set, wins.
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  PrintObtainedFormat();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
