// Drawing a full 320 x 200 picture, against one 64,000-byte memcpy: the
// opaque copies move rows, the transparent ones blend 16 pixels at a time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "fightlib.h"

namespace {

// Times full-picture draws through put and putm and reports them as bytes per second beside a
// plain memcpy of the same size. The draw benchmarks share one set of pictures, built on the first
// pics() call, before the timed loop starts. Drawing options are globals, so a benchmark that
// changes one sets it before its loop and puts it back to 0 afterwards.
constexpr int kW = 320, kH = 200, kPixels = kW * kH;

struct Pictures {
  uint8_t* opaque;  // no key pixels
  uint8_t* keyed;   // half of the pixels key colour 0, at random places
  uint8_t* back;    // target picture
  Pictures() {
    emu::reset_for_tests();
    // Row offsets into a 320-byte-wide screen; the last, 199 * 320 = 63,680, still fits 16 bits.
    for (int y = 0; y < kH; ++y) ymode[y] = static_cast<uint16_t>(y * kW);
    opaque = make(false);
    keyed = make(true);
    back = make(false);
  }
  static uint8_t* make(bool key) {
    auto* p = static_cast<uint8_t*>(emu::farmalloc(kHeaderBytes + kPixels));
    // Width and height go in high byte first: 320 is stored as 1, 64 and 200 as 0, 200.
    p[0] = kW >> 8, p[1] = kW & 0xFF, p[2] = 0, p[3] = kH;
    std::mt19937 rng(7);
    for (int i = 0; i < kPixels; ++i) {
      // The range is 1 to 255, so a 0 comes only from the key choice below.
      const auto v = static_cast<uint8_t>(1 + rng() % 255);
      p[kHeaderBytes + i] = key && (rng() & 1) ? 0 : v;
    }
    return p;
  }
};

Pictures& pics() {
  static Pictures p;
  return p;
}

void BM_Memcpy64000(benchmark::State& state) {
  std::vector<uint8_t> src(kPixels, 3), dst(kPixels);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kPixels);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_Memcpy64000);

void BM_PutOpaque(benchmark::State& state) {
  Pictures& p = pics();
  for (auto _ : state) {
    // No 8-bit pixel can equal 256, so nothing in the picture matches the key.
    put(0, 0, p.opaque, 256);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PutOpaque);

void BM_PutmOpaque(benchmark::State& state) {
  Pictures& p = pics();
  for (auto _ : state) {
    putm(0, 0, p.opaque, p.back, 256);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PutmOpaque);

// Argument: addput.
void BM_PutKeyed(benchmark::State& state) {
  Pictures& p = pics();
  addput = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    put(0, 0, p.keyed, 0);
    benchmark::ClobberMemory();
  }
  addput = 0;
  // Counts all 64,000 pixels, key ones included, to stay comparable with the memcpy figure.
  state.SetBytesProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PutKeyed)->Arg(0)->Arg(47);

void BM_PutmKeyed(benchmark::State& state) {
  Pictures& p = pics();
  addput = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    putm(0, 0, p.keyed, p.back, 0);
    benchmark::ClobberMemory();
  }
  addput = 0;
  state.SetBytesProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PutmKeyed)->Arg(0)->Arg(47)->Arg(250);

void BM_PutmKeyedMirrored(benchmark::State& state) {
  Pictures& p = pics();
  invput = 1;
  for (auto _ : state) {
    putm(0, 0, p.keyed, p.back, 0);
    benchmark::ClobberMemory();
  }
  // Left at 1, this would carry over into whatever draws next in the process.
  invput = 0;
  state.SetBytesProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PutmKeyedMirrored);

}  // namespace

BENCHMARK_MAIN();
