// Random sessions in the real window under a virtual X server: SDL's
// virtual game pads played from random pad scripts (plugged in and pulled
// out, buttons, axes, bursts of events), random settings files
// (support/random_settings.h) with, now and then, a mappings file of random
// lines, or one that is too large, a FIFO or a folder; on the real clock
// until --max-ticks. Every run must end with a documented exit code and a
// whole state file that its recording, replayed headless, ends in too; or,
// for a settings file the reader refuses, with exit code 64 and nothing
// started; and (on the sanitizer build) no run leaves a sanitizer report.
//
// Two sessions run with the tests. For a soak, give more, with a seed of
// their own: FIGHTFRONT_SOAK_WINDOW_RUNS=60 FIGHTFRONT_SOAK_SEED=7
// program_window_tests --gtest_filter='WindowSoak.*'. Skipped without
// Xvfb.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "program.h"
#include "random_settings.h"
#include "x_session.h"

namespace {

// What a session's settings may name as its file of mappings.
void write_mappings(std::mt19937& rng, const std::string& path) {
  switch (rng() % 6) {
    case 0:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case 1:
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
      break;
    case 2: {  // beyond the 1 MiB the window reads
      ffprog::write_file(path, std::string());
      ASSERT_EQ(::truncate(path.c_str(), (1 << 20) + 1 + static_cast<off_t>(rng() % 4096)), 0);
      break;
    }
    default: {  // lines SDL takes, and others
      std::string text;
      for (int n = static_cast<int>(rng() % 40); n > 0; --n) {
        if (rng() % 3 == 0) {
          for (int k = static_cast<int>(rng() % 200); k > 0; --k) text += static_cast<char>(rng());
          text += "\n";
        } else {
          char guid[40];
          std::snprintf(guid, sizeof guid, "03000000%08x%08x%08x", static_cast<unsigned>(rng()),
                        static_cast<unsigned>(rng()), static_cast<unsigned>(rng()));
          text += std::string(guid) + ",Soak pad,a:b" + std::to_string(rng() % 20) + ",b:b1,leftx:a" +
                  std::to_string(rng() % 8) + ",dpup:h0.1,platform:Linux,\n";
        }
      }
      ffprog::write_file(path, text);
    }
  }
}

struct Session {
  ffprog::TempDir dir;
  soak::SettingsFile config;
  bool with_config = false;
  std::string pads;
  int32_t max_ticks = 0;
  std::unique_ptr<xsession::Child> game;
};

TEST(WindowSoak, RandomPadsAndSettingsEndWithADocumentedCodeAndAReplayableRecording) {
  if (!xsession::on_path("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
  const int runs = soak::env_number("FIGHTFRONT_SOAK_WINDOW_RUNS", 2);
  const uint32_t seed = static_cast<uint32_t>(soak::env_number("FIGHTFRONT_SOAK_SEED", 1));
  ffprog::TempDir work;
  const std::string pack = work.file("pack");
  ::mkdir(pack.c_str(), 0755);
  ffprog::write_fixture_pack(pack);
  xsession::VirtualDisplay display(work.path(), "1024x768");
  ASSERT_FALSE(display.name().empty()) << display.log();
  std::mt19937 rng(seed);
  std::map<int, int> codes;
  int refused = 0;
  constexpr int kAtOnce = 4;  // sessions beside each other on the display
  for (int first = 0; first < runs && !::testing::Test::HasFailure(); first += kAtOnce) {
    std::vector<std::unique_ptr<Session>> batch;
    for (int n = first; n < std::min(runs, first + kAtOnce); ++n) {
      auto s = std::make_unique<Session>();
      s->max_ticks = 40 + static_cast<int32_t>(rng() % 80);  // 2 to 6 seconds
      s->pads = soak::random_pad_script(rng, s->max_ticks * 55);
      ffprog::write_file(s->dir.file("pads.txt"), s->pads);
      // In its own folder, where its results (Contest.dat) go.
      std::vector<std::string> args = {"env",
                                       "-C",
                                       s->dir.path(),
                                       ffprog::fightfront_binary(),
                                       "--data",
                                       pack,
                                       "--video",
                                       "window",
                                       "--no-sound",
                                       "--state",
                                       "s.vga",
                                       "--record",
                                       "s.rec",
                                       "--max-ticks",
                                       std::to_string(s->max_ticks)};
      s->with_config = rng() % 4 != 0;
      if (s->with_config) {
        s->config = soak::random_settings(rng);
        ffprog::write_file(s->dir.file("soak.conf"), s->config.text);
        write_mappings(rng, s->dir.file("mappings.txt"));
        args.insert(args.end(), {"--config", s->dir.file("soak.conf")});
      } else {
        args.insert(args.end(), {"--scale", "1"});
      }
      // Pads count only in a window with the focus unless SDL is told otherwise.
      s->game =
          std::make_unique<xsession::Child>(args, s->dir.file("game.log"), -1,
                                            std::vector<std::string>{"FIGHTFRONT_PAD_SCRIPT=" + s->dir.file("pads.txt"),
                                                                     "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1"});
      batch.push_back(std::move(s));
    }
    for (size_t k = 0; k < batch.size(); ++k) {
      Session& s = *batch[k];
      SCOPED_TRACE(
          "window session " + std::to_string(first + static_cast<int>(k)) + " of seed " + std::to_string(seed) +
          ", pads:\n" + s.pads.substr(0, 3000) +
          (s.with_config ? std::string("settings (") + s.config.kind + "):\n" + s.config.text.substr(0, 3000) : ""));
      const bool ended = s.game->wait(60);
      EXPECT_TRUE(ended) << "the run did not end";
      if (!ended) continue;
      const int code = s.game->exit_code();
      ++codes[code];
      const std::string log = ffprog::read_text(s.dir.file("game.log"));
      EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
      EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
      const std::vector<uint8_t> state = ffprog::read_bytes(s.dir.file("s.vga"));
      if (s.with_config && s.config.expect != soak::Expect::Either) {
        EXPECT_EQ(code == 64, s.config.expect == soak::Expect::Refused) << log;
      }
      if (code == 64) {
        ++refused;
        EXPECT_TRUE(s.with_config) << log;
        EXPECT_TRUE(state.empty());
        continue;
      }
      EXPECT_TRUE(code == 0 || code == 2 || code == 6) << code << "\n" << log;
      ASSERT_EQ(state.size(), static_cast<size_t>(ffprog::kStateBytes)) << log;
      // What the pads typed, replayed headless: the same end.
      ffprog::Program replay;
      ffprog::RunOptions opt;
      opt.data_dir = pack;
      opt.script = ffprog::read_text(s.dir.file("s.rec"));
      opt.pass_seed = false;
      opt.max_ticks = s.max_ticks;
      const ffprog::RunResult again = replay.run(opt);
      EXPECT_EQ(again.exit_code, code) << again.err;
      EXPECT_TRUE(again.state == state) << "the replay ended in another state\n" << opt.script;
    }
  }
  std::string tally;
  for (const auto& [code, count] : codes) tally += " " + std::to_string(code) + ": " + std::to_string(count);
  std::printf("%d window sessions with pads, exit codes%s; %d settings files refused\n", runs, tally.c_str(), refused);
}

}  // namespace
