// Data files the run cannot do without, through the real program.

#include "program_fixture.h"

namespace {

struct BadData {
  const char* what;
  std::string roster;   // empty: no data.dat at all
  std::string message;  // without the data folder
};

TEST(DataFiles, BadRosterEndsInTextModeWithExitCode4) {
  std::string long_name = ffprog::roster_text();
  // Swaps a two-character name for one of eleven, over the limit of nine. If the roster text had
  // no " F3" line, find would give npos and replace would throw, so a changed fixture cannot pass
  // unnoticed.
  long_name.replace(long_name.find(" F3\n"), 4, " ABCDEFGHIJK\n");
  std::string short_roster = ffprog::roster_text(10);
  const BadData cases[] = {
      {"missing", "", "fightfront: data.dat: cannot open the roster: No such file or directory"},
      {"long name", long_name, "fightfront: data.dat: record 4: name \"ABCDEFGHIJK\" is longer than 9 characters"},
      {"ten records", short_roster,
       "fightfront: data.dat: only 10 records before the end label; at least 11 are needed"},
  };
  for (const BadData& c : cases) {
    SCOPED_TRACE(c.what);
    ffprog::TempDir pack;
    ffprog::write_fixture_pack(pack.path());
    // The pack was written whole just before, so the roster is its one defect and the error can
    // come from nothing else.
    if (c.roster.empty()) {
      std::remove(pack.file("data.dat").c_str());
    } else {
      ffprog::write_file(pack.file("data.dat"), c.roster);
    }
    ffprog::Program prog;
    const ffprog::RunResult r = prog.run(run_options(pack.path(), 1));
    EXPECT_EQ(r.exit_code, 4);
    // The data folder named, and how it was chosen.
    EXPECT_EQ(r.err, c.message + (" in " + pack.path() + " (given with --data)\n"));
    // The failed run still leaves a state, and its mode shows that the screen ended in text mode
    // 0x03.
    const ffprog::State s{r.state};
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(s.mode(), 0x03);
  }
}

TEST(DataFiles, UpperCaseDataSetIsFoundAsDosDid) {
  ffprog::TempDir pack;
  ffprog::write_fixture_pack(pack.path());
  // Renaming while iterating is harmless here: should an entry turn up again under its new name,
  // upper-casing changes nothing and it is renamed to itself.
  for (const auto& e : std::filesystem::directory_iterator(pack.path())) {
    std::string upper = e.path().filename().string();
    // The cast to unsigned char matters because toupper is undefined for negative values, which a
    // plain char may hold.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::filesystem::rename(e.path(), pack.file(upper));
  }
  ffprog::Program prog;
  const std::string script = "4 snap menu\n";
  const ffprog::RunResult r = prog.run(run_options(pack.path(), 9, script));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The title's colour in its place shows that the picture files, not just the palette, were found
  // under their upper-case names.
  EXPECT_TRUE(filled(prog.snapshot("menu"), 60, 20, 200, 40, fx::kTitle));
}

}  // namespace

namespace {

TEST(Memory, StartUpAllocationsFailWithTheirMessagesAndCodes) {
  // Start-up takes, in order: seven picture buffers, the palette buffer,
  // the font buffer.
  constexpr int kPictures = 4 * 64300 + 2828 + 3700 + 30000;
  constexpr int kPalette = 768, kFont = 14124;
  struct Case {
    int kib;
    int code;
    const char* out;
  };
  // Division rounds down to whole KiB, so each limit falls just short of the buffer under test.
  // The pictures need 293728 bytes: 286 KiB is 864 too few, while 287 KiB holds them and leaves
  // 160, less than the palette's 768. 301 KiB leaves 13728 after the palette, less than the font's
  // 14124. Adding 1023 rounds up instead: 302 KiB covers all 308620 bytes. A change to any buffer
  // size has to be made in these constants too.
  const Case cases[] = {
      {1, 3, "Not enough main memory! ( at least 575k )\n"},
      {kPictures / 1024, 3, "Not enough main memory! ( at least 575k )\n"},  // the last picture buffer fails
      {(kPictures + kPalette - 1) / 1024, 1, "Memory alloc error ! 768"},    // pictures fit, the palette does not
      {(kPictures + kPalette + kFont - 1) / 1024, 3, "Not enough main memory! ( at least 575k )\n"},  // the font
      {(kPictures + kPalette + kFont + 1023) / 1024, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kib);
    ffprog::Program prog;
    ffprog::RunOptions opt = run_options(shared_pack(), 1);
    opt.extra = {"--memory", std::to_string(c.kib)};
    const ffprog::RunResult r = prog.run(opt);
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    EXPECT_EQ(r.out, c.out);
    const ffprog::State s{r.state};
    ASSERT_TRUE(s.valid());
    // Only the run that gets all its buffers ends in graphics mode 0x13; each failed allocation
    // must leave text mode.
    EXPECT_EQ(s.mode(), c.code == 0 ? 0x13 : 0x03);
  }
}

}  // namespace
