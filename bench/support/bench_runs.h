// What the whole-process benchmarks share: the data they run on and the
// child's CPU time.
#pragma once

#include <sys/resource.h>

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

}  // namespace benchruns
