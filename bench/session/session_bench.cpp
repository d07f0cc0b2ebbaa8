// Whole scripted sessions of fightfront, headless, no sound, virtual clock,
// each a fresh process from exec to exit (start-up, every screen, the
// hand-off, the state file):
//   SinglePlaySession  menu, four fighters, two players join, move and
//                      confirm, the versus screen (target < 150 ms wall)
//   GroupPlaySession   layout 4 with three players and a full group
//   ContestSession     variant 1, four contestants, the computer's fill
// Reported: wall time of a run, the child's CPU time, its peak memory.
//
// Data: the generated pack in the build tree when it is there, else
// FIGHTFRONT_BENCH_DATA, else the tests' small fixture pack.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench_runs.h"
#include "program.h"
#include "script_writer.h"

namespace {

using benchruns::data_dir;

void run_session(benchmark::State& state, const screens::Script& script, int want_exit) {
  ffprog::Program prog;
  ffprog::RunOptions opt;
  opt.data_dir = data_dir();
  opt.script = script.text();
  opt.seed = 4711;
  opt.max_ticks = 20000;
  const benchruns::Totals t = benchruns::measure(state, prog, opt, want_exit);
  if (t.runs == 0) return;
  state.counters["wall_ms"] = t.wall_ms / t.runs;
  state.counters["cpu_ms"] = t.cpu_ms / t.runs;
  state.counters["maxrss_KiB"] = static_cast<double>(t.maxrss_kib);
}

void SinglePlaySession(benchmark::State& state) {
  screens::Script s;
  s.keys("s d d s s k d j s k").wait(60).keys("enter enter enter");
  run_session(state, s, 0);
}

void GroupPlaySession(benchmark::State& state) {
  screens::Script s;
  s.keys("s x x x x s k s kp5 k comma k s x s kp5 kp2 kp5").wait(60).keys("enter enter enter");
  run_session(state, s, 0);
}

void ContestSession(benchmark::State& state) {
  screens::Script s;
  s.keys("s w s d d d s s d k a kp5 s");
  run_session(state, s, 2);
}

BENCHMARK(SinglePlaySession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(GroupPlaySession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(ContestSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
