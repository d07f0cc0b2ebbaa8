// A headless run without sound must not load the SDL2 library at all: that
// library brings some fifty others with it and would more than double the
// run's memory. SDL is loaded only when a window or an audio device opens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "program_fixture.h"

TEST(Footprint, HeadlessRunWithoutSoundNeverLoadsSdl) {
  ffprog::Program program;
  ffprog::RunOptions opt = run_options(shared_pack(), 3);
  ::setenv("LD_DEBUG", "files", 1);  // the loader names every library it opens
  const ffprog::RunResult r = program.run(opt);
  ::unsetenv("LD_DEBUG");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("libpng"), std::string::npos) << "no loader report to check";
  EXPECT_EQ(r.err.find("libSDL2"), std::string::npos);
}
