// Whole-process runs of fightfront, headless, idle demo (start-up, about 200
// ticks of menu, the versus screen, the hand-off):
//   IdleDemoVirtual  wall time of a run on the virtual clock (target < 100 ms)
//   IdleDemoReal     CPU share of one core on the real clock (target <= 3 %)
// Both report the child's peak resident memory (target < 8 MiB).
//
// Data: the generated pack in the build tree when it is there, else
// FIGHTFRONT_BENCH_DATA, else the tests' small fixture pack.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_runs.h"
#include "program.h"

namespace {

using benchruns::data_dir;

void report(benchmark::State& state, double wall, double cpu, long maxrss_kib, int runs) {
  state.counters["wall_ms"] = wall / runs;
  state.counters["cpu_ms"] = cpu / runs;
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
  state.counters["maxrss_KiB"] = static_cast<double>(maxrss_kib);
}

void run_demo(benchmark::State& state, bool virtual_clock, bool sound) {
  ffprog::Program prog;
  ffprog::RunOptions opt;
  opt.data_dir = data_dir();
  opt.seed = 7;
  opt.sound = sound;
  opt.timeout_ms = 60000;
  if (!virtual_clock) {
    opt.virtual_clock = false;
    opt.extra = {"--clock", "real"};
  }
  const benchruns::Totals t = benchruns::measure(state, prog, opt, 0);
  if (t.runs > 0) report(state, t.wall_ms, t.cpu_ms, t.maxrss_kib, t.runs);
}

void IdleDemoVirtual(benchmark::State& state) { run_demo(state, true, false); }
void IdleDemoVirtualSound(benchmark::State& state) { run_demo(state, true, true); }
void IdleDemoReal(benchmark::State& state) { run_demo(state, false, false); }

BENCHMARK(IdleDemoVirtual)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(IdleDemoVirtualSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(IdleDemoReal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
