// fightfront-preview on the state files that real runs of fightfront leave:
// each kind of set-up drawn as its reference picture (the game's own data
// pack, tests/program/preview/*.png), what is no match refused with a
// message and nothing drawn, and the ways it ends (the window's own close in
// window/preview_test.cpp).
//
// The references are the program's own snapshots. After a deliberate change
// to the preview or the pack's art, `cmake --build build --target
// preview_references` writes them anew (this test with
// FIGHTFRONT_UPDATE_REFERENCES set to the folder).

#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "png.h"
#include "preview_exit.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

// fightfront-preview headless in the program's work folder, on the game's
// pack unless `args` say otherwise.
ffprog::RunResult preview(const ffprog::Program& prog, std::vector<std::string> args,
                          const std::vector<std::string>& env = {}) {
  std::vector<std::string> all = {FIGHTFRONT_PREVIEW, "--video", "headless"};
  if (std::find(args.begin(), args.end(), "--data") == args.end()) {
    all.push_back("--data");
    all.push_back(FIGHTFRONT_PACK);
  }
  all.insert(all.end(), args.begin(), args.end());
  ffprog::SpawnOptions sp;
  sp.cwd = prog.dir();
  sp.env = env;
  return ffprog::Program::spawn(all, sp);
}

// A session played by a script on the game's pack; its state file is
// state.vga (and "Contest.dat" beside it) in the program's work folder.
struct Session {
  const char* name;  // of the reference picture
  uint32_t seed;
  const char* script;  // empty: no keys, the idle demo
  int exit_code;
};

// The sessions of docs/handoff.md's worked examples, and idle demos of
// single play and of four groups of two.
const Session kSetUps[] = {
    {"single", 3, "4 s\n8 d\n12 s\n16 s\n20 k\n24 s\n28 k\n90 enter\n94 enter\n98 enter\n", 0},
    {"group", 5, "4 s\n8 x\n12 x\n16 s\n20 s\n24 k\n28 s\n32 k\n36 x\n40 s\n44 k\n100 enter\n104 enter\n108 enter\n",
     0},
    {"contest10", 6, "4 s\n8 w\n12 s\n16 d\n20 s\n24 s\n28 k\n", 2},
    {"contest9", 8, "4 x\n8 s\n12 w\n16 s\n20 w\n24 a\n28 s\n32 d\n36 d\n40 s\n44 s\n48 k\n52 kp5\n", 2},
    {"demo", 7, "", 0},
    {"demo-groups", 180, "", 0},
};

::testing::AssertionResult play(const ffprog::Program& prog, const Session& s) {
  const ffprog::RunResult r = prog.run(run_options(FIGHTFRONT_PACK, s.seed, s.script));
  if (r.exit_code != s.exit_code)
    return ::testing::AssertionFailure() << "fightfront ended with " << r.exit_code << ": " << r.err;
  return ::testing::AssertionSuccess();
}

// Two pictures the same pixel for pixel, palette entry for entry.
::testing::AssertionResult same_picture(const std::string& got_path, const std::string& want_path) {
  common::IndexedImage got, want;
  std::string error;
  if (!common::png_read_indexed(got_path, got, error)) return ::testing::AssertionFailure() << error;
  if (!common::png_read_indexed(want_path, want, error)) return ::testing::AssertionFailure() << error;
  if (got.width != want.width || got.height != want.height)
    return ::testing::AssertionFailure() << got.width << " x " << got.height << ", not " << want.width << " x "
                                         << want.height;
  if (got.palette != want.palette) return ::testing::AssertionFailure() << "the palettes differ";
  for (size_t i = 0; i < got.pixels.size(); ++i)
    if (got.pixels[i] != want.pixels[i]) {
      const int x = static_cast<int>(i % 320), y = static_cast<int>(i / 320);
      return ::testing::AssertionFailure()
             << "pixel (" << x << ", " << y << ") is " << int(got.pixels[i]) << ", not " << int(want.pixels[i]);
    }
  return ::testing::AssertionSuccess();
}

TEST(Preview, DrawsEachSetUpAsItsReference) {
  const char* update = std::getenv("FIGHTFRONT_UPDATE_REFERENCES");
  for (const Session& s : kSetUps) {
    SCOPED_TRACE(s.name);
    ffprog::Program prog;
    ASSERT_TRUE(play(prog, s));
    std::vector<std::string> args = {"--input", "snap.txt", "--state", "shown.vga", "state.vga"};
    if (s.exit_code == 2) args.insert(args.begin(), {"--contest", "Contest.dat"});
    ffprog::write_file(prog.path("snap.txt"), std::string("1 snap shown.png\n"));
    const ffprog::RunResult r = preview(prog, args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string reference = std::string(FIGHTFRONT_PREVIEW_REFERENCES) + "/" + s.name + ".png";
    if (update != nullptr && *update != '\0') {
      fs::copy_file(prog.path("shown.png"), std::string(update) + "/" + s.name + ".png",
                    fs::copy_options::overwrite_existing);
      continue;
    }
    EXPECT_TRUE(same_picture(prog.path("shown.png"), reference));
    // The state file at the end holds the same picture: screen memory and
    // the DAC as the snapshot has them, mode 13h.
    const std::vector<uint8_t> state = prog.snapshot("shown.vga");
    common::IndexedImage shot;
    std::string error;
    ASSERT_TRUE(common::png_read_indexed(prog.path("shown.png"), shot, error)) << error;
    ASSERT_EQ(state.size(), static_cast<size_t>(ffprog::kStateBytes));
    EXPECT_TRUE(std::equal(shot.pixels.begin(), shot.pixels.end(), state.begin()));
    std::vector<uint8_t> rgb8(768);
    common::dac_to_rgb8(state.data() + 64000, rgb8.data(), 256);
    EXPECT_EQ(rgb8, shot.palette);
    EXPECT_EQ(state.back(), 0x13);
  }
}

// The set-up's names, controllers and board are the record's and
// "Contest.dat"'s: the pictures differ where these do. A second contest of
// ten with another board, and the same state file without its board.
TEST(Preview, TheBoardIsContestDatsAndWithoutItThePictureSaysWhereItIs) {
  ffprog::Program prog;
  ASSERT_TRUE(play(prog, kSetUps[2]));
  ffprog::write_file(prog.path("snap.txt"), std::string("1 snap shown.png\n"));
  ffprog::write_file(prog.path("other.dat"),
                     std::string("1 5 \r\n 4 7 1 9 2 10 5 3 8 6 0 0 0 0 0 0 0 0 0\r\n 0 0 2 0 0 0 0 0 0 1 0 0 0 0 0 0 "
                                 "0 0 0\r\n 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n1"));
  const std::string reference = std::string(FIGHTFRONT_PREVIEW_REFERENCES) + "/contest10.png";
  for (const char* contest : {"other.dat", ""}) {
    SCOPED_TRACE(contest);
    std::remove(prog.path("shown.png").c_str());
    std::vector<std::string> args = {"--input", "snap.txt", "state.vga"};
    if (*contest != '\0') args.insert(args.begin(), {"--contest", contest});
    const ffprog::RunResult r = preview(prog, args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    common::IndexedImage shot, ref;
    std::string error;
    ASSERT_TRUE(common::png_read_indexed(prog.path("shown.png"), shot, error)) << error;
    ASSERT_TRUE(common::png_read_indexed(reference, ref, error)) << error;
    // The same palette and frame; another board.
    EXPECT_EQ(shot.palette, ref.palette);
    EXPECT_NE(shot.pixels, ref.pixels);
  }
  // A "Contest.dat" beside a set-up that is no contest is left unread.
  ffprog::Program single;
  ASSERT_TRUE(play(single, kSetUps[0]));
  ffprog::write_file(single.path("Contest.dat"), std::string("not a contest"));
  ffprog::write_file(single.path("snap.txt"), std::string("1 snap shown.png\n"));
  const ffprog::RunResult r = preview(single, {"--contest", "Contest.dat", "--input", "snap.txt", "state.vga"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(same_picture(single.path("shown.png"), std::string(FIGHTFRONT_PREVIEW_REFERENCES) + "/single.png"));
}

// What is no match to show: a message naming the file and the problem, its
// own exit code, and nothing drawn (no snapshot, no --state file).
TEST(Preview, RefusesWhatIsNoMatchWithAMessageAndDrawsNothing) {
  ffprog::Program prog;
  ASSERT_TRUE(play(prog, kSetUps[2]));  // a contest: state.vga and Contest.dat
  fs::rename(prog.path("state.vga"), prog.path("contest.vga"));
  const std::vector<uint8_t> contest = prog.snapshot("contest.vga");
  // The quit item: Esc on the title, then Enter on the quit item.
  ffprog::RunOptions quit;
  quit.data_dir = FIGHTFRONT_PACK;
  quit.script = "4 x\n8 x\n12 enter\n";
  ASSERT_EQ(prog.run(quit).exit_code, 0);
  fs::rename(prog.path("state.vga"), prog.path("quit.vga"));
  ffprog::RunOptions stopped;  // stopped on the title by --max-ticks: no hand-off
  stopped.data_dir = FIGHTFRONT_PACK;
  stopped.max_ticks = 30;
  ASSERT_EQ(prog.run(stopped).exit_code, 6);
  fs::rename(prog.path("state.vga"), prog.path("stopped.vga"));

  auto changed = [&](const char* name, size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = contest;
    bytes[at] = value;
    ffprog::write_file(prog.path(name), bytes);
  };
  changed("mode7.vga", 64768, 7);
  changed("bright.vga", 64000 + 30, 64);
  changed("text.vga", 64768, 3);
  changed("norecord.vga", 0, 9);  // pixel (0, 0): neither a match nor the demo
  ffprog::write_file(prog.path("short.vga"), std::vector<uint8_t>(contest.begin(), contest.end() - 1));
  std::vector<uint8_t> longer = contest;
  longer.push_back(0);
  ffprog::write_file(prog.path("long.vga"), longer);
  ffprog::write_file(prog.path("bad.dat"), std::string("1 5 \r\n 1 2\r\n"));
  ffprog::write_file(prog.path("level0.dat"), ffprog::read_text(prog.path("Contest.dat")).replace(2, 1, "0"));
  const std::string pack = prog.path("pack");
  fs::copy(FIGHTFRONT_PACK, pack);
  fs::remove(pack + "/ACT1.GRH");
  ffprog::write_file(prog.path("bad.txt"), std::string("5 nokey\n"));

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;  // all of standard error, or (ending in "...") its start
  };
  const std::string me = "fightfront-preview: ";
  const Case cases[] = {
      {{"quit.vga"}, 7, me + "quit.vga: the quit mark: the players quit, no match was set up\n"},
      {{"short.vga"}, 1, me + "short.vga: not a state file: 64768 bytes; a state file has 64,769\n"},
      {{"long.vga"}, 1, me + "long.vga: not a state file: more than 64,769 bytes\n"},
      {{"mode7.vga"}, 1, me + "mode7.vga: not a state file: video mode 7\n"},
      {{"bright.vga"}, 1, me + "bright.vga: not a state file: DAC entry 10 holds a component above 63\n"},
      {{"missing.vga"}, 1, me + "missing.vga: cannot open: No such file or directory\n"},
      {{"."}, 1, me + ".: cannot open: not a regular file (a directory, device, pipe or socket)\n"},
      {{"text.vga"}, 2, me + "text.vga: no hand-off: the display is in text mode (the run ended on an error)\n"},
      {{"stopped.vga"}, 2, me + "stopped.vga: no hand-off: palette entry 1 is not black..."},
      {{"norecord.vga"}, 2, me + "norecord.vga: no match set-up record: pixel (0, 0) holds 9, not 1 or 4\n"},
      {{"--contest", "bad.dat", "contest.vga"}, 3, me + "bad.dat: not a contest file: 3 lines; a contest file has 5\n"},
      {{"--contest", "level0.dat", "contest.vga"},
       3,
       me + "level0.dat: level 0, but the state file's record has level 5: the two come from different runs\n"},
      {{"--contest", "none.dat", "contest.vga"}, 3, me + "none.dat: cannot open: No such file or directory\n"},
      {{"--data", pack, "contest.vga"}, 4, me + "ACT1.GRH: No such file or directory\n"},
      {{"--input", "bad.txt", "contest.vga"}, 64, me + "bad.txt:1: ..."},
      {{"--pause", "86401", "contest.vga"}, 64, me + "--pause '86401': expected 0 to 86400 seconds..."},
      {{"contest.vga", "quit.vga"}, 64, me + "unexpected argument 'quit.vga'..."},
      {{}, 64, me + "no state file given..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
    ffprog::write_file(prog.path("snap.txt"), std::string("0 snap shown.png\n"));
    std::vector<std::string> args = {"--state", "shown.vga"};
    if (std::find(c.args.begin(), c.args.end(), "--input") == c.args.end())
      args.insert(args.end(), {"--input", "snap.txt"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ffprog::RunResult r = preview(prog, args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (c.message.size() > 3 && c.message.compare(c.message.size() - 3, 3, "...") == 0)
      EXPECT_EQ(r.err.rfind(c.message.substr(0, c.message.size() - 3), 0), 0u) << r.err;
    else
      EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(ffprog::file_exists(prog.path("shown.vga")));
    EXPECT_FALSE(ffprog::file_exists(prog.path("shown.png")));
  }
}

// A key ends it (exit 0), else the pause: --pause seconds of BIOS ticks
// (18.2065 a second), the idle demo's at most 8 seconds. Snapshots on either
// side of the end tell when it came; the state file is written at the end
// only when asked for.
TEST(Preview, EndsOnAKeyOrAfterThePause) {
  ffprog::Program prog;
  ASSERT_TRUE(play(prog, kSetUps[0]));
  fs::rename(prog.path("state.vga"), prog.path("single.vga"));
  ASSERT_TRUE(play(prog, kSetUps[4]));
  fs::rename(prog.path("state.vga"), prog.path("demo.vga"));
  struct Case {
    const char* state;
    std::vector<std::string> pause;
    const char* script;  // the end comes after a.png and before b.png
  };
  const Case cases[] = {
      {"single.vga", {}, "20 snap a.png\n25 lshift\n26 snap b.png\n"},  // any key, Shift too
      {"single.vga", {}, "544 snap a.png\n548 snap b.png\n"},           // 30 s: 546 ticks
      {"single.vga", {"--pause", "2"}, "35 snap a.png\n38 snap b.png\n"},
      {"demo.vga", {}, "144 snap a.png\n148 snap b.png\n"},  // 8 s: 146 ticks
      {"demo.vga", {"--pause", "60"}, "144 snap a.png\n148 snap b.png\n"},
      {"demo.vga", {"--pause", "1"}, "17 snap a.png\n19 snap b.png\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    for (const char* f : {"a.png", "b.png", "end.vga"}) std::remove(prog.path(f).c_str());
    ffprog::write_file(prog.path("in.txt"), std::string(c.script));
    std::vector<std::string> args = c.pause;
    args.insert(args.end(), {"--input", "in.txt", "--state", "end.vga", c.state});
    const ffprog::RunResult r = preview(prog, args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(ffprog::file_exists(prog.path("a.png")));
    EXPECT_FALSE(ffprog::file_exists(prog.path("b.png")));
    EXPECT_EQ(prog.snapshot("end.vga").size(), static_cast<size_t>(ffprog::kStateBytes));
  }
  // No --state: nothing written but what the script asks for; the pack
  // found through FIGHTFRONT_DATA as fightfront finds it.
  const std::string folder = prog.path("empty");
  fs::create_directory(folder);
  ffprog::SpawnOptions sp;
  sp.cwd = folder;
  sp.env = {std::string("FIGHTFRONT_DATA=") + FIGHTFRONT_PACK};
  const ffprog::RunResult r = ffprog::Program::spawn(
      {FIGHTFRONT_PREVIEW, "--video", "headless", "--clock", "virtual", prog.path("single.vga")}, sp);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(folder));
}

// SIGINT, SIGTERM and SIGHUP end it at once as the window's close does
// (as fightfront takes them), the state file written as at any end.
TEST(Preview, ASignalEndsItAsTheWindowsClose) {
  ffprog::Program prog;
  ASSERT_TRUE(play(prog, kSetUps[0]));
  for (int sig : ffprog::quit_signals({SIGINT, SIGTERM, SIGHUP})) {
    SCOPED_TRACE(sig);
    std::remove(prog.path("end.vga").c_str());
    ffprog::SpawnOptions sp;
    sp.cwd = prog.dir();
    sp.signal = sig;
    sp.signal_after_ms = ffprog::after_start_ms(300);
    sp.timeout_ms = 20000;
    const ffprog::RunResult r = ffprog::Program::spawn(
        {FIGHTFRONT_PREVIEW, "--video", "headless", "--data", FIGHTFRONT_PACK, "--state", "end.vga", "state.vga"}, sp);
    EXPECT_EQ(r.exit_code, common::kPreviewWindowClosed) << r.err;
    EXPECT_LT(r.wall_ms, 10000);
    EXPECT_EQ(prog.snapshot("end.vga").size(), static_cast<size_t>(ffprog::kStateBytes));
  }
}

}  // namespace
