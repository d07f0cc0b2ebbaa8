// The program names the libraries it needs in its dynamic section, so that
// packaging tools find them and a system without SDL2 refuses to start it
// instead of running it headless without a word.
#include <gtest/gtest.h>

#include <cstdlib>

#include "program_fixture.h"

TEST(Footprint, LoaderOpensSdlAndPngAtStart) {
  ffprog::Program program;
  ffprog::RunOptions opt = run_options(shared_pack(), 3);
  ::setenv("LD_DEBUG", "files", 1);  // the loader names every library it opens
  const ffprog::RunResult r = program.run(opt);
  ::unsetenv("LD_DEBUG");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("libpng"), std::string::npos);
  EXPECT_NE(r.err.find("libSDL2"), std::string::npos);
  EXPECT_NE(r.err.find("libX11"), std::string::npos);  // the window's own calls to X, linked as SDL2 is
}
