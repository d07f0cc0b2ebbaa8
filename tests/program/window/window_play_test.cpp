// A match set up by two players through the real window: a virtual X
// server, the program in an SDL window on the real clock, and real X key
// events typed with xdotool -- with today's keys, with keys moved by a
// settings file -- or SDL's virtual game pads played from a pad script.
// The run must end with the right record and exit code 0, and its
// recording, replayed headless, must end in the very same state file.
// Skipped when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model.h"
#include "program.h"
#include "x_session.h"

namespace {

using xsession::Child;
using xsession::output_of;

struct Played {
  std::string recording;
  std::string log;  // the program's standard error
};

// Types `keys` into the window, a quarter second apart (about four and a
// half ticks, so every key gets a frame of its own), then `finish` every
// half second until the run ends (none: the pads end it); `pads` is a pad
// script played from the window's opening. With `screenshot`, F12 on the
// versus screen writes a screenshot, which must be the picture the replay's
// snapshot of that screen gives. Returns the recording of the run after
// checking its record and its replay.
Played play(const std::string& config, const std::vector<std::string>& keys, const std::string& finish,
            const std::string& pads = "", bool screenshot = false) {
  ffprog::TempDir work;
  const std::string pack = work.file("pack");
  std::filesystem::create_directories(pack);
  ffprog::write_fixture_pack(pack);
  xsession::VirtualDisplay display(work.path(), "1024x768");
  EXPECT_FALSE(display.name().empty()) << display.log();
  if (display.name().empty()) return {};

  // No --seed: the recording must name the seed the run took.
  std::vector<std::string> args = {ffprog::fightfront_binary(),
                                   "--data",
                                   pack,
                                   "--video",
                                   "window",
                                   "--scale",
                                   "2",
                                   "--no-sound",
                                   "--state",
                                   work.file("window.vga"),
                                   "--record",
                                   work.file("session.rec"),
                                   "--max-ticks",
                                   "2000"};
  if (!config.empty()) {
    ffprog::write_file(work.file("keys.conf"), config);
    args.insert(args.end(), {"--config", work.file("keys.conf")});
  }
  std::vector<std::string> env;
  if (!pads.empty()) {
    ffprog::write_file(work.file("pads.txt"), pads);
    // Pads count only in a window with the focus unless SDL is told otherwise.
    env = {"FIGHTFRONT_PAD_SCRIPT=" + work.file("pads.txt"), "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1"};
  }
  Child game(args, work.file("game.log"), -1, env, work.path());

  const std::string wid = xsession::find_window(work.path());
  EXPECT_FALSE(wid.empty()) << "no window appeared: " << ffprog::read_text(work.file("game.log"));
  if (wid.empty()) return {};
  int code = 0;
  output_of({"xdotool", "windowfocus", "--sync", wid}, work.file("xdotool.log"), &code);
  EXPECT_EQ(code, 0) << "cannot focus the window";
  if (!keys.empty()) {
    std::vector<std::string> type = {"xdotool", "key", "--delay", "250"};
    type.insert(type.end(), keys.begin(), keys.end());
    output_of(type, work.file("xdotool.log"), &code);
    EXPECT_EQ(code, 0);
  }

  // The versus screen waits for a key once its frames have passed.
  std::string shot;
  if (screenshot) {
    xsession::sleep_ms(3000);
    output_of({"xdotool", "key", "F12"}, work.file("xdotool.log"));
    for (int tries = 0; tries < 100 && shot.empty(); ++tries) {
      xsession::sleep_ms(50);
      for (const auto& e : std::filesystem::directory_iterator(work.path()))
        if (e.path().filename().string().rfind("screenshot-", 0) == 0) shot = e.path().string();
    }
    EXPECT_FALSE(shot.empty()) << "F12 wrote no screenshot";
    xsession::sleep_ms(200);  // written whole
  }
  const auto deadline = xsession::Clock::now() + std::chrono::seconds(15);
  while (game.running() && xsession::Clock::now() < deadline) {
    xsession::sleep_ms(500);
    if (game.running() && !finish.empty()) output_of({"xdotool", "key", finish}, work.file("xdotool.log"));
  }
  EXPECT_FALSE(game.running()) << "the run did not end";
  Played played;
  played.log = ffprog::read_text(work.file("game.log"));
  EXPECT_EQ(game.exit_code(), 0) << played.log;

  // Player 1 took character 3, player 2 character 1.
  const std::vector<uint8_t> state = ffprog::read_bytes(work.file("window.vga"));
  EXPECT_EQ(state.size(), static_cast<size_t>(ffprog::kStateBytes));
  if (state.size() != static_cast<size_t>(ffprog::kStateBytes)) return played;
  const std::string closing = "fightfront: single play, 2 fighters, level 5: set-up in " +
                              ffprog::shown_path(std::filesystem::canonical(work.file("window.vga")).string()) +
                              " (exit 0)\n";
  EXPECT_TRUE(played.log.size() >= closing.size() &&
              played.log.compare(played.log.size() - closing.size(), closing.size(), closing) == 0)
      << "the run's output does not end with\n"
      << closing << "but is\n"
      << played.log;
  const std::string rec = ffprog::read_text(work.file("session.rec"));
  EXPECT_EQ(rec.rfind("seed ", 0), 0u) << "the recording does not begin with its seed:\n" << rec;
  if (rec.rfind("seed ", 0) != 0) return played;
  const uint32_t seed = static_cast<uint32_t>(std::stoul(rec.substr(5, rec.find('\n') - 5)));
  screens::model::Choices c;
  c.player = {3, 3, 0};
  c.mans = {3, 1, 0};
  const screens::model::Outcome o = screens::model::play(c, seed);
  for (const screens::model::Pixel& p : screens::model::record(c, o))
    EXPECT_EQ(state[static_cast<size_t>(p.y * 320 + p.x)], p.value) << "record pixel (" << p.x << ", " << p.y << ")";

  // The recording replays headless, on the virtual clock, to the same state,
  // with its own seed line and no --seed; a headless run has no closing line.
  ffprog::Program replay;
  ffprog::RunOptions opt;
  opt.data_dir = pack;
  opt.script = rec;
  opt.pass_seed = false;
  opt.max_ticks = 2000;
  const ffprog::RunResult again = replay.run(opt);
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_TRUE(again.state == state) << "the replay ended in another state";
  played.recording = rec;
  if (shot.empty()) return played;

  // The screenshot is the versus screen as the replay shows it at one of
  // the ticks between the last key of the set-up and the key that left it
  // (its colours cycle: the tick is not known).
  std::vector<std::string> lines;
  std::istringstream in(rec);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<size_t> events;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty() && std::isdigit(static_cast<unsigned char>(lines[i][0]))) events.push_back(i);
  EXPECT_GE(events.size(), 2u) << rec;
  if (events.size() < 2) return played;
  const int from = std::stoi(lines[events[events.size() - 2]]) + 1, leave = std::stoi(lines[events.back()]);
  std::string snaps;
  for (int tick = from; tick < leave; ++tick)
    snaps += std::to_string(tick) + " snap v" + std::to_string(tick) + ".png\n";
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(events.back()), snaps.substr(0, snaps.size() - 1));
  std::string snapped;
  for (const std::string& line : lines) snapped += line + "\n";
  opt.script = snapped;
  const ffprog::RunResult at_versus = replay.run(opt);
  EXPECT_EQ(at_versus.exit_code, 0) << at_versus.err;
  const std::vector<uint8_t> picture = ffprog::read_bytes(shot);
  bool found = false;
  for (int tick = from; tick < leave && !found; ++tick)
    found = replay.snapshot("v" + std::to_string(tick) + ".png") == picture;
  EXPECT_TRUE(found) << "the window's screenshot is none of the replay's snapshots of the versus screen, ticks " << from
                     << " to " << leave - 1;
  return played;
}

// How many items of a recording are `item` ("+s").
int count(const std::string& recording, const std::string& item) {
  std::istringstream words(recording);
  std::string word;
  int n = 0;
  while (words >> word) n += word == item;
  return n;
}

bool have_x_tools() { return xsession::on_path("Xvfb") && xsession::on_path("xdotool"); }

TEST(WindowPlay, TwoPlayersSetUpASinglePlayMatchThroughTheWindow) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  // Main menu: start. Mode: Enter keeps two fighters. Player 1 joins on 1,
  // player 2 on 2; player 1 moves right past 2 to 3, player 2 left to 1;
  // both confirm.
  play("", {"s", "Return", "s", "k", "d", "j", "s", "k"}, "Return", "", true);
}

TEST(WindowPlay, KeysMovedBySettingsGiveThePlayersPcKeys) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  // Player 1's action on Q, player 1's right on the grey Right (taken from
  // player 3), player 2's action on Return (taken from Enter), Enter on the
  // keypad's Enter only. S, player 1's old action, gives nothing now: typed
  // first, it must not start the match.
  const std::string config =
      "[keys]\nenter = [\"Keypad Enter\"]\n"
      "[keys.player1]\naction = [\"Q\"]\nright = [\"Right\"]\n"
      "[keys.player2]\naction = [\"Return\"]\n";
  const std::string rec =
      play(config, {"s", "q", "KP_Enter", "q", "Return", "Right", "j", "q", "Return"}, "KP_Enter").recording;
  // What reached the keyboard are the players' PC keys.
  EXPECT_EQ(count(rec, "+s"), 3) << rec;
  EXPECT_EQ(count(rec, "+k"), 2) << rec;
  EXPECT_EQ(count(rec, "+d"), 1) << rec;
  EXPECT_GE(count(rec, "+kpenter"), 1) << rec;
  EXPECT_EQ(count(rec, "+enter") + count(rec, "+q") + count(rec, "+right"), 0) << rec;
}

TEST(WindowPlay, TwoPadsSetUpASinglePlayMatch) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  // Pad B, plugged in first, waits for player 2, who asks for it by name;
  // pad A is player 1. On the menu player 1 holds down (the cursor moves
  // once however long it is held) and taps up; then the same set-up as
  // with the keys: A on the menu, Start on the mode screen, both join with
  // A, player 1 right on the d-pad, player 2 left on the stick, both
  // confirm, Start on the versus screen.
  std::string pads =
      "300 attach 1 Pad B\n400 attach 2 Pad A\n"
      "1500 2 dpdown down\n2400 2 dpdown up\n2700 2 dpup down\n2850 2 dpup up\n"
      "3100 2 a down\n3250 2 a up\n3600 1 start down\n3750 1 start up\n"
      "4100 2 a down\n4250 2 a up\n4500 1 a down\n4650 1 a up\n"
      "4900 2 dpright down\n5050 2 dpright up\n5300 1 leftx -32768\n5450 1 leftx 0\n"
      "5700 2 a down\n5850 2 a up\n6100 1 a down\n6250 1 a up\n";
  for (int ms = 7000; ms < 22000; ms += 500)
    pads += std::to_string(ms) + " 1 start down\n" + std::to_string(ms + 150) + " 1 start up\n";
  const Played p = play("[pads]\nplayer2 = \"Pad B\"\n", {}, "", pads);
  EXPECT_NE(p.log.find("game pad \"Pad B\" ("), std::string::npos) << p.log;
  EXPECT_NE(p.log.find(") is player 2\n"), std::string::npos) << p.log;
  EXPECT_NE(p.log.find("game pad \"Pad A\""), std::string::npos) << p.log;
  EXPECT_LT(p.log.find(") is player 2\n"), p.log.find(") is player 1\n")) << p.log;
  // Held down: its make code, the keyboard's repeats, one break code.
  const size_t make = p.recording.find(" +x");
  const size_t brk = p.recording.find(" -x");
  ASSERT_NE(make, std::string::npos) << p.recording;
  ASSERT_NE(brk, std::string::npos) << p.recording;
  const std::string held = p.recording.substr(make, brk - make);
  EXPECT_GE(count(held, "+x"), 4) << held;
  EXPECT_EQ(count(p.recording, "-x"), 1);
  EXPECT_EQ(count(p.recording, "+s"), 3) << p.recording;
  EXPECT_EQ(count(p.recording, "+k"), 2) << p.recording;
  EXPECT_EQ(count(p.recording, "+d"), 1) << p.recording;
  EXPECT_EQ(count(p.recording, "+j"), 1) << p.recording;
  EXPECT_GE(count(p.recording, "+enter"), 2) << p.recording;
}

TEST(WindowPads, UnpluggedWhileHeldLetsGoAndTheNextPadTakesTheFreePlayer) {
  if (!have_x_tools()) GTEST_SKIP() << "Xvfb or xdotool not installed";
  ffprog::TempDir work;
  ffprog::write_fixture_pack(work.path());
  xsession::VirtualDisplay display(work.path(), "1024x768");
  ASSERT_FALSE(display.name().empty()) << display.log();
  ffprog::write_file(work.file("pads.txt"), std::string("300 attach 1 First\n1200 1 dpleft down\n2200 detach 1\n"
                                                        "2600 attach 2 Second\n3200 2 b down\n3350 2 b up\n"));
  Child game({ffprog::fightfront_binary(), "--data", work.path(), "--video", "window", "--no-sound", "--state",
              work.file("s.vga"), "--record", work.file("pads.rec"), "--max-ticks", "90"},
             work.file("game.log"), -1,
             {"FIGHTFRONT_PAD_SCRIPT=" + work.file("pads.txt"), "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1"});
  ASSERT_TRUE(game.wait(20)) << "the run did not end";
  const std::string log = ffprog::read_text(work.file("game.log"));
  EXPECT_EQ(game.exit_code(), 6) << log;
  const std::string rec = ffprog::read_text(work.file("pads.rec"));
  // Player 1's left held, repeated, let go as the pad went; the next pad is
  // player 1 again: its B is player 1's second action (Tab).
  const size_t make = rec.find(" +a"), brk = rec.find(" -a"), tab = rec.find(" +tab");
  ASSERT_NE(make, std::string::npos) << rec;
  ASSERT_NE(brk, std::string::npos) << rec;
  ASSERT_NE(tab, std::string::npos) << rec;
  EXPECT_LT(make, brk);
  EXPECT_LT(brk, tab);
  EXPECT_GE(count(rec.substr(make, brk - make), "+a"), 4) << rec;
  EXPECT_EQ(count(rec, "-tab"), 1) << rec;
  for (const char* line : {"game pad \"First\" (", "game pad \"First\" of player 1 gone", "game pad \"Second\" ("})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  size_t players = 0;
  for (size_t at = log.find(") is player 1\n"); at != std::string::npos; at = log.find(") is player 1\n", at + 1))
    ++players;
  EXPECT_EQ(players, 2u) << log;
}

}  // namespace
