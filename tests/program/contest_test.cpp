// A contest set-up through the real program: "Contest.dat" in the current
// directory beside a read-only pack, the record, exit code 2; a current
// directory where no result can be written; a "Contest.dat" that cannot be
// replaced.

#include <sys/stat.h>

#include "model.h"
#include "program_fixture.h"

namespace {

// Start, up from the fighter-count row to the contest row, accept; one
// contestant; one pick of character 1.
const char* kContestKeys = "5 s\n12 w\n19 s\n30 s\n45 s\n";

// The one contestant's pick of character 1 on the ten-slot board at level 5.
screens::model::Choices contest_choices() {
  screens::model::Choices c;
  c.pmode = 3;
  c.picks = {1};
  return c;
}

TEST(Contest, SetUpWritesContestDatAndEndsWithExitCode2) {
  for (uint32_t seed : {6u, 1234u}) {
    SCOPED_TRACE(seed);
    ffprog::TempDir pack;
    ffprog::write_fixture_pack(pack.path());
    ::chmod(pack.path().c_str(), 0555);  // a pack installed read-only
    ffprog::Program prog;
    ffprog::write_file(prog.path("Contest.dat"),
                       std::string("an older, longer contest file\r\n") + std::string(300, '9'));
    ffprog::RunOptions opt = run_options(pack.path(), seed, kContestKeys);
    opt.as_nobody = true;  // root writes anywhere: run as nobody then
    const ffprog::RunResult r = prog.run(opt);
    ::chmod(pack.path().c_str(), 0755);
    ASSERT_EQ(r.exit_code, 2) << r.err;
    // The pick lands on a random free slot, the computer fills the other
    // nine, then the random fill of the eight fighter slots and the
    // one-in-eight special character for slot 0.
    const screens::model::Outcome c = screens::model::play(contest_choices(), seed);
    EXPECT_EQ(ffprog::read_text(prog.path("Contest.dat")), c.contest_dat);
    EXPECT_FALSE(ffprog::file_exists(pack.file("Contest.dat")));

    const ffprog::Record rec = ffprog::decode_record(r.state);
    EXPECT_EQ(rec.choi, 1);
    EXPECT_EQ(rec.pmode, 3);
    EXPECT_EQ(rec.single, 0);
    EXPECT_EQ(rec.lev, 5);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rec.exist[i], 0);
      EXPECT_EQ(rec.control[i], 5);
      EXPECT_EQ(rec.cha[i], c.cha[i]);
      EXPECT_EQ(rec.g8[i], 0);
      EXPECT_EQ(rec.mx[i], 0);
      EXPECT_EQ(rec.my[i], 0);
      EXPECT_EQ(rec.control1[i], 6);
    }
    // Nothing but the results in the current directory: no temporary file.
    for (const auto& e : std::filesystem::directory_iterator(prog.dir()))
      EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  }
}

// The check before the title: no set-up is played only to be lost at its end.
TEST(Contest, UnwritableCurrentDirectoryEndsWithExitCode5BeforeTheTitle) {
  ffprog::Program prog;
  ffprog::TempDir here;
  ::chmod(here.path().c_str(), 0555);  // readable, not writable
  ffprog::RunOptions opt = run_options(shared_pack(), 6, kContestKeys);
  opt.cwd = here.path();
  opt.as_nobody = true;
  const ffprog::RunResult r = prog.run(opt);
  ::chmod(here.path().c_str(), 0755);
  EXPECT_EQ(r.exit_code, 5);
  const std::string cwd = std::filesystem::canonical(here.path()).string();
  EXPECT_EQ(r.err, "fightfront: cannot create files in the current directory " + cwd + ": Permission denied\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.state.empty());  // nothing was started
  EXPECT_TRUE(std::filesystem::is_empty(here.path()));
}

// A "Contest.dat" that cannot be replaced is found before the title, as an
// unwritable current directory is (WriteContest's own failure at the end is
// the front end's tests').
TEST(Contest, ContestDatThatCannotBeReplacedEndsWithExitCode5BeforeTheTitle) {
  ffprog::Program prog;
  std::filesystem::create_directory(prog.path("Contest.dat"));  // rename cannot replace a directory
  ffprog::write_file(prog.path("Contest.dat/keep"), "x");
  const ffprog::RunResult r = prog.run(run_options(shared_pack(), 6, kContestKeys));
  EXPECT_EQ(r.exit_code, 5);
  const std::string where = ffprog::shown_path(std::filesystem::canonical(prog.dir()).string());
  EXPECT_EQ(
      r.err,
      "fightfront: " + where +
          "/Contest.dat: cannot write the contest file: not a regular file (a directory, device, pipe or socket)\n");
  EXPECT_EQ(ffprog::read_text(prog.path("Contest.dat/keep")), "x");
  for (const auto& e : std::filesystem::directory_iterator(prog.dir()))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  EXPECT_TRUE(r.state.empty());  // nothing was started
}

}  // namespace
