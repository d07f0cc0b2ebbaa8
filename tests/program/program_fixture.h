// Shared pieces of the whole-program tests: the fixture pack, written once,
// and checks of what a snapshot shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells.h"
#include "program.h"

namespace fx = ffprog::fixture;

// The fixture pack for tests that only read it.
inline const std::string& shared_pack() {
  static ffprog::TempDir dir;
  static const bool written = (ffprog::write_fixture_pack(dir.path()), true);
  (void)written;
  return dir.path();
}

// Every pixel of the rectangle holds colour c.
inline ::testing::AssertionResult filled(const std::vector<uint8_t>& bytes, int x, int y, int w, int h, int c) {
  const ffprog::State s{bytes};
  if (!s.valid()) return ::testing::AssertionFailure() << "no state (" << bytes.size() << " bytes)";
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (s.pixel(i, j) != c) {
        return ::testing::AssertionFailure() << "pixel (" << i << ", " << j << ") is " << int(s.pixel(i, j)) << ", not "
                                             << c << " (rectangle " << x << ", " << y << ", " << w << " x " << h << ")";
      }
  return ::testing::AssertionSuccess();
}

// A headless run on the virtual clock of `pack` with `seed` and `script`.
inline ffprog::RunOptions run_options(const std::string& pack, uint32_t seed, const std::string& script = "") {
  ffprog::RunOptions opt;
  opt.data_dir = pack;
  opt.seed = seed;
  opt.script = script;
  return opt;
}
