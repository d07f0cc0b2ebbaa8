// fightfront-record, the reader of the hand-off, on the state files that
// real runs leave.

#include "program_fixture.h"

namespace {

// With no options the tool prints JSON and knows no character names. Tests that need --text,
// --data or --contest spawn it themselves.
ffprog::RunResult read_record(const std::string& path) { return ffprog::Program::spawn({FIGHTFRONT_RECORD, path}); }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The fixture roster names character c "F" followed by c - 1.
std::string fixture_name(int c) { return "F" + std::to_string(c - 1); }

// Taking the larger of the two sizes matters: resize to the bare width would cut a longer text
// short instead of leaving it whole.
std::string padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// One contestant's contest at level 5: start, up to the contest row, accept;
// one contestant; one pick.
const char* kContestKeys = "5 s\n12 w\n19 s\n30 s\n45 s\n";

// A board of ten for that level: contestants 1 and 2 on slots 9 and 2.
const char* kTenSlots =
    "1 5 \r\n 4 7 1 9 2 10 5 3 8 6 0 0 0 0 0 0 0 0 0\r\n 0 0 2 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0\r\n"
    " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n1";

// The expected values come from decoding the same state file with the test library's own decoder,
// so the tool's reading is checked against a second one, slot by slot.
TEST(RecordTool, PrintsTheDemoSetUpAsJson) {
  ffprog::Program prog;
  const uint32_t seed = 7;  // single play of eight with start x beyond 255
  ASSERT_EQ(prog.run(run_options(shared_pack(), seed)).exit_code, 0);
  const ffprog::Record rec = ffprog::decode_record(prog.snapshot("state.vga"));
  const ffprog::RunResult r = read_record(prog.path("state.vga"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(has(r.out, "\"hand_off\": \"match\"")) << r.out;
  EXPECT_TRUE(has(r.out, "\"quit\": false"));
  // The match spans several lines, so it also fixes the order, the indentation and the neighbours
  // of these fields. The demo has level 0 and an empty player list.
  EXPECT_TRUE(
      has(r.out, "\"mode\": 1,\n  \"mode_name\": \"single\",\n  \"level\": 0,\n  \"demo\": true,\n  \"players\": []"));
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // The record keeps only the low byte of a start x drawn from 0 to 319. A byte of 64 or more
    // has one reading, since adding 256 would reach 320. A smaller one has two: 44 may be 44 or
    // 300, and the tool must list both.
    std::string slot = "{\"slot\": " + std::to_string(i) + ", \"taking_part\": " + (rec.exist[i] ? "true" : "false") +
                       ", \"controller\": \"computer\", \"control\": 5, \"character\": " + std::to_string(rec.cha[i]) +
                       ", \"group\": " + std::to_string(i + 1) + ", \"x\": " + std::to_string(rec.mx[i]) +
                       ", \"x_candidates\": [" + std::to_string(rec.mx[i]) +
                       (rec.mx[i] < 64 ? ", " + std::to_string(rec.mx[i] + 256) : "") +
                       "], \"y\": " + std::to_string(rec.my[i]) + "}";
    EXPECT_TRUE(has(r.out, slot)) << slot << "\n" << r.out;
  }
}

// Builds the whole expected text and compares it exactly, so column widths and spacing count as
// well as the values.
TEST(RecordTool, TextForAPersonWithTheNamesOfThePack) {
  ffprog::Program prog;
  // Single play of three: players 1 and 3 on characters 1 and 2.
  const std::string script = "5 s\n12 d\n19 enter\n26 s\n33 kp5\n40 s\n47 kp5\n160 enter\n";
  ASSERT_EQ(prog.run(run_options(shared_pack(), 99, script)).exit_code, 0);
  const ffprog::Record rec = ffprog::decode_record(prog.snapshot("state.vga"));
  const ffprog::RunResult r =
      ffprog::Program::spawn({FIGHTFRONT_RECORD, "--text", "--data", shared_pack(), prog.path("state.vga")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string want = "single play, 3 fighters, level 5\n";
  // Each entry is eight characters wide, which keeps the character column aligned; "empty" needs
  // its trailing spaces for that.
  const char* who[8] = {"player 1", "player 3", "computer", "empty   ", "empty   ", "empty   ", "empty   ", "empty   "};
  for (int i = 0; i < 8; ++i) {
    char character[16];
    std::snprintf(character, sizeof character, "character %2d ", rec.cha[i]);
    want += "slot " + std::to_string(i) + "  " + who[i] + "  " + character;
    // An empty slot still shows the character held in its record, but its line ends at the name,
    // with no padding, group or start position.
    if (i >= 3) {
      want += fixture_name(rec.cha[i]) + "\n";
      continue;
    }
    // The name is padded to nine columns so that the group column lines up: "F1" gets seven
    // spaces. In single play each fighter is a group of its own, numbered slot + 1.
    want += padded(fixture_name(rec.cha[i]), 9) + "  group " + std::to_string(i + 1) + "  start x " +
            std::to_string(rec.mx[i]) + (rec.mx[i] < 64 ? " or " + std::to_string(rec.mx[i] + 256) : "") + ", y " +
            std::to_string(rec.my[i]) + "\n";
  }
  EXPECT_EQ(r.out, want);
  // The text above was built from this record, so it would agree with any characters. These two
  // checks tie the record to what the script picked.
  EXPECT_EQ(rec.cha[0], 1);
  EXPECT_EQ(rec.cha[1], 2);

  // The JSON names them too.
  const ffprog::RunResult json =
      ffprog::Program::spawn({FIGHTFRONT_RECORD, "--data", shared_pack(), prog.path("state.vga")});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  // Control values count from 0, so player 3 has control 2. The name field stands between
  // character and group only when --data gives a roster.
  EXPECT_TRUE(
      has(json.out, "\"controller\": \"player 3\", \"control\": 2, \"character\": 2, \"name\": \"F1\", \"group\": 2"))
      << json.out;
  EXPECT_TRUE(has(json.out, "\"players\": [1, 3],\n  \"fighters\": 3,\n  \"groups\": 3,\n  \"layout\": 0,"));
}

TEST(RecordTool, ShowsTheContestBoardOfContestDat) {
  ffprog::TempDir pack;
  ffprog::write_fixture_pack(pack.path());
  ffprog::Program prog;
  // A contest set-up ends the run with exit code 2, where single play ends with 0.
  ASSERT_EQ(prog.run(run_options(pack.path(), 6, kContestKeys)).exit_code, 2);
  const std::string state = prog.path("state.vga");
  ffprog::write_file(prog.path("board.dat"), std::string(kTenSlots));

  // Without --contest the tool still succeeds, but can give only the level and say where the board
  // is kept.
  ffprog::RunResult r = ffprog::Program::spawn({FIGHTFRONT_RECORD, "--text", state});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "contest, level 5\nthe board is in \"Contest.dat\" (show it with --contest FILE)\n");

  r = ffprog::Program::spawn(
      {FIGHTFRONT_RECORD, "--text", "--contest", prog.path("board.dat"), "--data", pack.path(), state});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The first ten numbers of the board row in kTenSlots; the zeros after them fill the row up to
  // 19.
  const int board[10] = {4, 7, 1, 9, 2, 10, 5, 3, 8, 6};
  std::string want = "contest of 10 slots, 2 contestants, level 5\n";
  for (int k = 0; k < 10; ++k) {
    char line[64];
    // The owner row of kTenSlots holds 2 at index 2 and 1 at index 9; a zero there means the
    // computer. The three labels are padded to one width.
    std::snprintf(line, sizeof line, "board %d  %s character %2d ", k,
                  k == 9   ? "contestant 1  "
                  : k == 2 ? "contestant 2  "
                           : "computer      ",
                  board[k]);
    want += line + fixture_name(board[k]) + "\n";
  }
  EXPECT_EQ(r.out, want);

  r = ffprog::Program::spawn({FIGHTFRONT_RECORD, "--contest", prog.path("board.dat"), state});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(
      has(r.out, "  \"contest\": {\n    \"file\": \"" + prog.path("board.dat") +
                     "\",\n    \"variant\": 1,\n    \"board_slots\": 10,\n    \"level\": 5,\n"
                     "    \"contestants\": 2,\n    \"board\": [\n      {\"slot\": 0, \"character\": 4, \"owner\": 0},"))
      << r.out;
  // Matching through to the final brace shows that the board stops at slot 9, although the file's
  // rows go on, and that nothing follows the contest.
  EXPECT_TRUE(has(r.out, "      {\"slot\": 9, \"character\": 6, \"owner\": 1}\n    ]\n  }\n}\n")) << r.out;

  // A contest file that does not go with the state file, or is none.
  std::string level0 = kTenSlots;
  // Index 2 is the level digit in the leading "1 5 ", so the file stays well formed and only
  // disagrees with the record.
  level0[2] = '0';
  ffprog::write_file(prog.path("level0.dat"), level0);
  // The first two lines take 47 characters with their line ends, so 50 cuts just inside the third;
  // hence "3 lines" in the message.
  ffprog::write_file(prog.path("cut.dat"), std::string(kTenSlots).substr(0, 50));
  // Every run overwrites state.vga. The demo's copy is set aside as demo.vga, then the contest is
  // played again so that state.vga holds a contest for the other cases.
  ASSERT_EQ(prog.run(run_options(pack.path(), 7)).exit_code, 0);  // the demo: single play
  ffprog::write_file(prog.path("demo.vga"), prog.snapshot("state.vga"));
  ASSERT_EQ(prog.run(run_options(pack.path(), 6, kContestKeys)).exit_code, 2);
  struct Case {
    std::string contest, state, message;
  };
  for (const Case& c : {Case{"level0.dat", "state.vga",
                             "level 0, but the state file's record has level 5: the two come from different runs"},
                        Case{"cut.dat", "state.vga", "not a contest file: 3 lines; a contest file has 5"},
                        Case{"missing.dat", "state.vga", "cannot open: No such file or directory"},
                        Case{"board.dat", "demo.vga", "the state file holds a single play set-up, not a contest"}}) {
    SCOPED_TRACE(c.contest);
    r = ffprog::Program::spawn({FIGHTFRONT_RECORD, "--contest", prog.path(c.contest), prog.path(c.state)});
    EXPECT_EQ(r.exit_code, 3);
    // The message names the contest file in every case, even where the state file is the one of
    // the wrong kind.
    EXPECT_EQ(r.err, "fightfront-record: " + prog.path(c.contest) + ": " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(RecordTool, NamesComeOnlyFromAWellFormedRoster) {
  ffprog::TempDir pack;
  ffprog::write_fixture_pack(pack.path());
  ffprog::Program prog;
  ASSERT_EQ(prog.run(run_options(pack.path(), 7)).exit_code, 0);
  // The roster is replaced only after the run, which needs an intact pack. The pack is this test's
  // own because shared_pack() is for tests that only read it.
  ffprog::write_file(pack.file("data.dat"), ffprog::roster_text(10));
  ffprog::RunResult r = ffprog::Program::spawn({FIGHTFRONT_RECORD, "--data", pack.path(), prog.path("state.vga")});
  EXPECT_EQ(r.exit_code, 4);
  // This message begins with "fightfront:", not with the tool's own name as the one below does.
  EXPECT_EQ(r.err, "fightfront: data.dat: only 10 records before the end label; at least 11 are needed\n");
  EXPECT_EQ(r.out, "");
  r = ffprog::Program::spawn({FIGHTFRONT_RECORD, "--data", pack.file("none"), prog.path("state.vga")});
  EXPECT_EQ(r.exit_code, 4);
  // rfind with position 0 tests for a prefix, leaving the end of the message open.
  EXPECT_EQ(r.err.rfind("fightfront-record: " + pack.file("none") + ": cannot open the data directory", 0), 0u)
      << r.err;
}

// Quitting exits with 0 just as a finished single-play set-up does, so the exit code cannot tell
// them apart; the hand-off field does.
TEST(RecordTool, TellsTheQuitMark) {
  ffprog::Program prog;
  ASSERT_EQ(prog.run(run_options(shared_pack(), 1, "10 w\n20 s\n")).exit_code, 0);
  const ffprog::RunResult r = read_record(prog.path("state.vga"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(has(r.out, "\"hand_off\": \"quit\",\n  \"quit\": true")) << r.out;
}

TEST(RecordTool, RefusesFilesWithoutAHandOff) {
  ffprog::TempDir pack;
  ffprog::write_fixture_pack(pack.path());
  ffprog::Program prog;
  // Stopped by --max-ticks while the menu is up: the palette was never blackened.
  ffprog::RunOptions stopped = run_options(pack.path(), 1);
  stopped.max_ticks = 40;
  // A run stopped by the tick limit still writes a state file, so the tool has to recognise from
  // its contents that no set-up was handed off.
  ASSERT_EQ(prog.run(stopped).exit_code, 6);
  ffprog::RunResult r = read_record(prog.path("state.vga"));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(has(r.err, "no hand-off: palette entry 1 is not black")) << r.err;
  EXPECT_EQ(r.out, "");

  // Without the roster the run fails with exit code 4 and leaves a text-mode state file, which
  // replaces the one from the stopped run.
  std::remove(pack.file("data.dat").c_str());
  ASSERT_EQ(prog.run(run_options(pack.path(), 1)).exit_code, 4);
  r = read_record(prog.path("state.vga"));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(has(r.err, "no hand-off: the display is in text mode")) << r.err;
}

TEST(RecordTool, RefusesWhatIsNoStateFile) {
  ffprog::TempDir dir;
  ffprog::write_file(dir.file("short"), std::string(100, '\0'));
  ffprog::write_file(dir.file("long"), std::string(ffprog::kStateBytes + 1, '\0'));
  std::string bad_dac(ffprog::kStateBytes, '\0');
  // The DAC follows the 64000 pixels with three bytes an entry, so offset 5 is the last component
  // of entry 1. Components have six bits, and 64 is the first value too large.
  bad_dac[64000 + 5] = 64;
  // A valid mode in the last byte leaves the DAC as the only fault in this file.
  bad_dac[64768] = 0x13;
  ffprog::write_file(dir.file("dac"), bad_dac);
  std::string bad_mode(ffprog::kStateBytes, '\0');
  // 0x12 is the 18 of the message; the all-zero DAC is within range, so only the mode is refused.
  bad_mode[64768] = 0x12;
  ffprog::write_file(dir.file("mode"), bad_mode);
  struct Case {
    const char* name;
    int code;
    const char* message;
  };
  for (const Case c : {Case{"short", 1, "not a state file: 100 bytes; a state file has 64,769"},
                       Case{"long", 1, "not a state file: more than 64,769 bytes"},
                       Case{"dac", 1, "not a state file: DAC entry 1 holds a component above 63"},
                       Case{"mode", 1, "not a state file: video mode 18"},
                       Case{"missing", 1, "cannot open: No such file or directory"}}) {
    SCOPED_TRACE(c.name);
    const ffprog::RunResult r = read_record(dir.file(c.name));
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.err, "fightfront-record: " + dir.file(c.name) + ": " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  // Wrong usage has its own exit code, 64, apart from the 1 for an unreadable state file: no file,
  // two files, an unknown option, or an option without its value.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"a", "b"},
                                               {"--text"},
                                               {"--bogus", "a"},
                                               {"a", "--data"},
                                               {"--contest", "", "a"}}) {
    std::vector<std::string> call = {FIGHTFRONT_RECORD};
    call.insert(call.end(), args.begin(), args.end());
    const ffprog::RunResult r = ffprog::Program::spawn(call);
    EXPECT_EQ(r.exit_code, 64) << (args.empty() ? "" : args[0]);
    EXPECT_TRUE(has(r.err, "usage: fightfront-record")) << r.err;
  }
  EXPECT_EQ(ffprog::Program::spawn({FIGHTFRONT_RECORD, "--help"}).exit_code, 0);
}

}  // namespace
