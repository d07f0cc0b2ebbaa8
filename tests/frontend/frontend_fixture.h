// Shared fixture of the front end's unit tests: the machine at power-on, the
// front end's state at its start values, and a fresh temporary directory as
// the current directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "fixture_pack.h"
#include "frontend.h"

using namespace frontend::effects;
using namespace frontend::flow;
using namespace frontend::pacing;
using namespace frontend::pictures;
using namespace frontend::roster;
using namespace frontend::screens;
using namespace frontend::setup;

// The front end and the library at their start values, with what ini
// leaves for the drawing routines: the row table.
inline void reset_state() {
  ResetFrontEnd();
  ResetLibrary();
  for (int y = 0; y < 200; ++y) ymode[y] = static_cast<uint16_t>(y * 320);
}

class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::reset_for_tests();
    reset_state();
  }
  void TearDown() override {
    emu::reset_for_tests();
    reset_state();
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

  fftest::TempDir dir_;
  fftest::CurrentDir in_dir_{dir_.path()};
};
