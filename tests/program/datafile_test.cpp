// Data files the run cannot do without, through the real program.

#include "program_fixture.h"

namespace {

struct BadData {
  const char* what;
  std::string roster;  // empty: no data.dat at all
  const char* message;
};

TEST(DataFiles, BadRosterEndsInTextModeWithExitCode4) {
  std::string long_name = ffprog::roster_text();
  long_name.replace(long_name.find(" F3\n"), 4, " ABCDEFGHIJK\n");
  std::string short_roster = ffprog::roster_text(10);
  const BadData cases[] = {
      {"missing", "", "fightfront: data.dat: cannot open the roster: No such file or directory\n"},
      {"long name", long_name, "fightfront: data.dat: record 4: name \"ABCDEFGHIJK\" is longer than 9 characters\n"},
      {"ten records", short_roster, "fightfront: data.dat: only 10 records before the end label; at least 11 are needed\n"},
  };
  for (const BadData& c : cases) {
    SCOPED_TRACE(c.what);
    ffprog::TempDir pack;
    ffprog::write_fixture_pack(pack.path());
    if (c.roster.empty()) {
      std::remove(pack.file("data.dat").c_str());
    } else {
      ffprog::write_file(pack.file("data.dat"), c.roster);
    }
    ffprog::Program prog;
    const ffprog::RunResult r = prog.run(run_options(pack.path(), 1));
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_EQ(r.err, c.message);
    const ffprog::State s{r.state};
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(s.mode(), 0x03);
  }
}

TEST(DataFiles, UpperCaseDataSetIsFoundAsDosDid) {
  ffprog::TempDir pack;
  ffprog::write_fixture_pack(pack.path());
  for (const auto& e : std::filesystem::directory_iterator(pack.path())) {
    std::string upper = e.path().filename().string();
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::filesystem::rename(e.path(), pack.file(upper));
  }
  ffprog::Program prog;
  const std::string script = "4 snap " + prog.path("menu") + "\n";
  const ffprog::RunResult r = prog.run(run_options(pack.path(), 9, script));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(filled(prog.snapshot("menu"), 60, 20, 200, 40, fx::kTitle));
}

}  // namespace
