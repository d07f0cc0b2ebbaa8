// fightfront-record, the reader of the hand-off, on the state files that
// real runs leave.

#include "program_fixture.h"

namespace {

ffprog::RunResult read_record(const std::string& path) {
  return ffprog::Program::spawn({FIGHTFRONT_RECORD, path});
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(RecordTool, PrintsTheDemoSetUpAsJson) {
  ffprog::Program prog;
  const uint32_t seed = 7;  // single play of eight with start x beyond 255
  ASSERT_EQ(prog.run(run_options(shared_pack(), seed)).exit_code, 0);
  const ffprog::Record rec = ffprog::decode_record(prog.snapshot("state.vga"));
  const ffprog::RunResult r = read_record(prog.path("state.vga"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(has(r.out, "\"hand_off\": \"match\"")) << r.out;
  EXPECT_TRUE(has(r.out, "\"quit\": false"));
  EXPECT_TRUE(has(r.out, "\"mode\": 1,\n  \"mode_name\": \"single\",\n  \"level\": 0,\n  \"demo\": true,\n  \"players\": []"));
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    std::string slot = "{\"slot\": " + std::to_string(i) + ", \"taking_part\": " + (rec.exist[i] ? "true" : "false") +
                       ", \"controller\": \"computer\", \"control\": 5, \"character\": " + std::to_string(rec.cha[i]) +
                       ", \"group\": " + std::to_string(i + 1) + ", \"x\": " + std::to_string(rec.mx[i]) +
                       ", \"x_candidates\": [" + std::to_string(rec.mx[i]) +
                       (rec.mx[i] < 64 ? ", " + std::to_string(rec.mx[i] + 256) : "") + "], \"y\": " +
                       std::to_string(rec.my[i]) + "}";
    EXPECT_TRUE(has(r.out, slot)) << slot << "\n" << r.out;
  }
}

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
  ASSERT_EQ(prog.run(stopped).exit_code, 6);
  ffprog::RunResult r = read_record(prog.path("state.vga"));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(has(r.err, "no hand-off: palette entry 1 is not black")) << r.err;
  EXPECT_EQ(r.out, "");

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
  bad_dac[64000 + 5] = 64;
  bad_dac[64768] = 0x13;
  ffprog::write_file(dir.file("dac"), bad_dac);
  std::string bad_mode(ffprog::kStateBytes, '\0');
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
  EXPECT_EQ(ffprog::Program::spawn({FIGHTFRONT_RECORD}).exit_code, 64);
  EXPECT_EQ(ffprog::Program::spawn({FIGHTFRONT_RECORD, "a", "b"}).exit_code, 64);
}

}  // namespace
