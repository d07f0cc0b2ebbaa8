// What the whole-process benchmarks share: the data they run on and the
// child's CPU time.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "program.h"

namespace benchruns {

// The generated pack in the build tree when it is there, else
// FIGHTFRONT_BENCH_DATA, else the tests' small fixture pack.
inline const std::string& data_dir() {
  static std::unique_ptr<ffprog::TempDir> fixture;
  static std::string dir = [] {
    if (const char* env = std::getenv("FIGHTFRONT_BENCH_DATA")) return std::string(env);
    if (ffprog::file_exists(std::string(FIGHTFRONT_DATA_DIR) + "/data.dat")) return std::string(FIGHTFRONT_DATA_DIR);
    fixture = std::make_unique<ffprog::TempDir>();
    ffprog::write_fixture_pack(fixture->path());
    return fixture->path();
  }();
  return dir;
}

// User plus system time, in milliseconds.
inline double cpu_ms(const rusage& u) {
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Totals over the runs of one benchmark.
struct Totals {
  double wall_ms = 0;
  double cpu_ms = 0;
  long maxrss_kib = 0;  // the largest of the runs
  int runs = 0;
};

// One fresh process per iteration, timed by its own wall clock; an
// unexpected exit code ends the benchmark with an error (runs stays short).
inline Totals measure(benchmark::State& state, ffprog::Program& prog, const ffprog::RunOptions& opt, int want_exit) {
  Totals t;
  for (auto _ : state) {
    const ffprog::RunResult r = prog.run(opt);
    state.SetIterationTime(r.wall_ms / 1e3);
    if (r.exit_code != want_exit) {
      state.SkipWithError(("exit code " + std::to_string(r.exit_code) + ": " + r.err).c_str());
      t.runs = 0;
      return t;
    }
    t.wall_ms += r.wall_ms;
    t.cpu_ms += cpu_ms(r.usage);
    t.maxrss_kib = std::max(t.maxrss_kib, r.usage.ru_maxrss);
    ++t.runs;
  }
  return t;
}

}  // namespace benchruns
