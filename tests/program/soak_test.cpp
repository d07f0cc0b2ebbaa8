// Random sessions through the real program: the keys of all three players,
// raw bytes with E0h prefixes and break codes, floods of bytes in one tick,
// keys held and let go, sound on, now and then a tight --memory; and in
// half of them a random settings file (--config), valid or broken
// (support/random_settings.h). Every run must end with a documented exit
// code and a whole state file, or, for a settings file the reader refuses,
// with exit code 64, a message naming the file and nothing started; a file
// meant to be valid is never refused, one meant to be broken always is; and
// (on the sanitizer build) no run leaves a sanitizer report.
//
// A few sessions run with the tests. For a soak, give more, with a seed of
// their own:  FIGHTFRONT_SOAK_RUNS=1000 FIGHTFRONT_SOAK_SEED=7 program_tests
// --gtest_filter='Soak.*'  (several at once with different seeds).
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "program_fixture.h"
#include "random_settings.h"
#include "sound_test_util.h"

namespace {

// The three players' keys, the grey keys, the others the screens look at.
const char* const kKeys[] = {"w",  "a",    "d",    "x",     "s",   "t",    "i",   "j",     "l",      "comma",
                             "k",  "kp8",  "kp4",  "kp6",   "kp2", "kp5",  "kp0", "enter", "space",  "f8",
                             "up", "down", "left", "right", "esc", "ctrl", "alt", "kpdel", "lshift", "tab"};

std::string random_script(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  std::string s;
  int32_t tick = 1 + pick(4);
  const int lines = 5 + pick(150);
  for (int i = 0; i < lines; ++i) {
    s += std::to_string(tick);
    const int kind = pick(20);
    if (kind == 0) {  // a flood: hundreds of raw bytes, prefixes and break codes among them
      const int n = 50 + pick(400);
      for (int k = 0; k < n; ++k) {
        char b[8];
        const int v = pick(4) == 0 ? 0xE0 : pick(256);
        std::snprintf(b, sizeof b, " 0x%02X", v);
        s += b;
      }
    } else if (kind <= 2) {  // raw bytes: an E0h prefix, a make or break code
      char b[32];
      std::snprintf(b, sizeof b, " 0x%02X 0xE0 0x%02X", pick(256), pick(256));
      s += b;
    } else if (kind <= 4) {
      s += std::string(" +") + kKeys[pick(std::size(kKeys))];
    } else if (kind <= 6) {
      s += std::string(" -") + kKeys[pick(std::size(kKeys))];
    } else {
      const int n = 1 + pick(4);
      for (int k = 0; k < n; ++k) s += std::string(" ") + kKeys[pick(std::size(kKeys))];
    }
    s += "\n";
    tick += pick(8);
  }
  return s;
}

TEST(Soak, RandomSessionsEndWithADocumentedCodeAndAWholeStateFile) {
  const int runs = soak::env_number("FIGHTFRONT_SOAK_RUNS", 6);
  const uint32_t seed = static_cast<uint32_t>(soak::env_number("FIGHTFRONT_SOAK_SEED", 1));
  ffprog::TempDir pack;
  ffprog::write_fixture_pack(pack.path());
  // Sound through SDL's file driver: the kit loads, mixes and frees samples.
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", pack.file("out.raw").c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  for (int k = 1; k <= 3; ++k) {
    soundtest::WaveFields w;
    w.samples.assign(3000 * k, static_cast<uint8_t>(100 + 40 * k));
    ffprog::write_file(pack.file("b" + std::to_string(k) + ".wav"), soundtest::MakeWave(w));
  }
  const std::set<int> documented = {0, 1, 2, 3, 4, 5, 6};
  std::mt19937 rng(seed);
  std::map<int, int> codes;
  int configs = 0, refused = 0;
  for (int n = 0; n < runs; ++n) {
    const std::string script = random_script(rng);
    ffprog::Program prog;
    ffprog::RunOptions opt = run_options(pack.path(), static_cast<uint32_t>(rng() % 65536), script);
    opt.sound = true;
    opt.max_ticks = 500 + static_cast<int32_t>(rng() % 2500);
    if (rng() % 10 == 0) opt.extra = {"--memory", std::to_string(100 + rng() % 400)};
    soak::SettingsFile config;
    const bool with_config = rng() % 2 == 0;
    if (with_config) {
      config = soak::random_settings(rng);
      ffprog::write_file(prog.path("soak.conf"), config.text);
      opt.extra.insert(opt.extra.end(), {"--config", prog.path("soak.conf")});
      ++configs;
    }
    opt.timeout_ms = 60000;
    const ffprog::RunResult r = prog.run(opt);
    ++codes[r.exit_code];
    SCOPED_TRACE("session " + std::to_string(n) + " of seed " + std::to_string(seed) + ":\n" + script +
                 (with_config ? std::string("settings (") + config.kind + "):\n" + config.text.substr(0, 4000) : ""));
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    if (with_config && config.expect != soak::Expect::Either) {
      EXPECT_EQ(r.exit_code == 64, config.expect == soak::Expect::Refused) << r.err;
    }
    if (r.exit_code == 64) {
      ++refused;
      EXPECT_TRUE(with_config) << r.err;
      EXPECT_EQ(r.err.rfind("fightfront: " + prog.path("soak.conf"), 0), 0u) << r.err;
      EXPECT_TRUE(r.state.empty());  // refused before anything started
      if (::testing::Test::HasFailure()) break;
      continue;
    }
    EXPECT_EQ(documented.count(r.exit_code), 1u) << r.exit_code << "\n" << r.err;
    EXPECT_EQ(r.state.size(), static_cast<size_t>(ffprog::kStateBytes));
    // Out of memory says so (a sanitizer's report would end with code 1 too).
    if (r.exit_code == 1) {
      EXPECT_EQ(r.out.rfind("Memory alloc error ! ", 0), 0u) << r.out;
    }
    if (r.exit_code == 3) {
      EXPECT_EQ(r.out, "Not enough main memory! ( at least 575k )\n");
    }
    std::remove(pack.file("Contest.dat").c_str());
    if (::testing::Test::HasFailure()) break;
  }
  std::string tally;
  for (const auto& [code, count] : codes) tally += " " + std::to_string(code) + ": " + std::to_string(count);
  std::printf("%d sessions, exit codes%s; %d with a settings file, %d of them refused\n", runs, tally.c_str(), configs,
              refused);
}

}  // namespace
