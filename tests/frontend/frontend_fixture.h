// Shared fixture of the front end's unit tests: the machine at power-on, the
// match set-up at its initial values, and a fresh temporary directory as the
// current directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "program.h"
#include "frontend.h"

// The match set-up variables back at their initial values.
inline void reset_match_setup() {
  pmode = 1;
  pno = 2;
  pgm = 1;
  pgn = 2;
  pcm = 1;
  lev = 5;
  choi = 1;
  QUIT = 0;
  choom = 10;
  for (int p = 0; p < 3; ++p) {
    player[p] = 0;
    mans[p] = 0;
    group[p] = 1;
  }
  for (int i = 0; i < 8; ++i) {
    exist[i] = 0;
    control[i] = 5;
    cha[i] = 0;
    g8[i] = 0;
    mx[i] = 0;
    my[i] = 0;
  }
  for (int k = 0; k < 19; ++k) mancon[k] = concon[k] = 0;
  addput = 0;
  invput = 0;
  // paa's state: the clock of the last frame goes back with the machine's.
  past = 0;
  now = 0;
  dig = 0;
  pc = 1;
  pr = 60;
  pg = 0;
  pb = 0;
  pex = 0;
}

class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::reset_for_tests();
    reset_match_setup();
    // What ini leaves for the drawing routines: the row table, the screen.
    Videosegment = emu::vga_memory;
    for (int y = 0; y < 200; ++y) ymode[y] = static_cast<uint16_t>(y * 320);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    emu::reset_for_tests();
    reset_match_setup();
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

  ffprog::TempDir dir_;
  std::filesystem::path old_;
};
