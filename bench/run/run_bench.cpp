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

using benchruns::cpu_ms;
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
  double wall = 0, cpu = 0;
  long maxrss = 0;
  int runs = 0;
  for (auto _ : state) {
    const ffprog::RunResult r = prog.run(opt);
    state.SetIterationTime(r.wall_ms / 1e3);
    if (r.exit_code != 0) {
      state.SkipWithError(("exit code " + std::to_string(r.exit_code) + ": " + r.err).c_str());
      return;
    }
    wall += r.wall_ms;
    cpu += cpu_ms(r.usage);
    maxrss = std::max(maxrss, r.usage.ru_maxrss);
    ++runs;
  }
  report(state, wall, cpu, maxrss, runs);
}

void IdleDemoVirtual(benchmark::State& state) { run_demo(state, true, false); }
void IdleDemoVirtualSound(benchmark::State& state) { run_demo(state, true, true); }
void IdleDemoReal(benchmark::State& state) { run_demo(state, false, false); }

BENCHMARK(IdleDemoVirtual)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(IdleDemoVirtualSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(IdleDemoReal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
