// The command line: values, defaults, and the errors that end with 64.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::Options;

// What one call of the parser left behind. The code is -1 when the program should go on, 0 after
// help or version, and 64 for an error.
struct Parsed {
  int code;
  Options opt;
  std::string out;
  std::string err;
};

// Takes the arguments by value because argv needs writable characters. The program name goes in
// before any pointer is taken, since inserting moves the strings. The closing null is in argv but
// not in the count passed on.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "fightfront");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Parsed p;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  p.code = app::parse_command_line(static_cast<int>(args.size()), argv.data(), p.opt);
  // Fetching the text also ends the capture, so both streams must be fetched before the next call
  // can capture again.
  p.err = testing::internal::GetCapturedStderr();
  p.out = testing::internal::GetCapturedStdout();
  return p;
}

TEST(Options, DefaultsWithoutArguments) {
  const Parsed p = parse({});
  EXPECT_EQ(p.code, -1);
  EXPECT_EQ(p.opt.data_dir, "");
  EXPECT_EQ(p.opt.video, Options::Video::Default);
  EXPECT_TRUE(p.opt.settings.given.none());  // not given: the settings file or the defaults decide
  EXPECT_EQ(p.opt.clock, Options::Clock::Real);
  EXPECT_FALSE(p.opt.have_seed);
  EXPECT_EQ(p.opt.state, "screen.vga");
  EXPECT_EQ(p.opt.memory_kb, 0u);
  EXPECT_FALSE(p.opt.have_max_ticks);
  EXPECT_TRUE(p.err.empty());
}

TEST(Options, ValuesInBothSpellings) {
  // Mixes "--name value" with "--name=value", and uses the upper limits 16 for the scale and 65535
  // for the seed.
  const Parsed p =
      parse({"--data", "d/x", "--video=headless", "--scale", "16", "--fullscreen", "--no-sound", "--input=in.txt",
             "--record", "rec.txt", "--seed", "65535", "--state=s.vga", "--memory", "400", "--max-ticks=0"});
  ASSERT_EQ(p.code, -1) << p.err;
  EXPECT_EQ(p.opt.data_dir, "d/x");
  EXPECT_EQ(p.opt.video, Options::Video::Headless);
  // Scale, fullscreen and sound: --no-sound counts as given although the value it sets is false.
  EXPECT_EQ(p.opt.settings.given.count(), 3u);
  EXPECT_EQ(p.opt.settings.values.scale, 16);
  EXPECT_TRUE(p.opt.settings.values.fullscreen);
  EXPECT_FALSE(p.opt.settings.values.sound);
  EXPECT_EQ(p.opt.input, "in.txt");
  EXPECT_EQ(p.opt.record, "rec.txt");
  EXPECT_EQ(p.opt.clock, Options::Clock::Virtual);  // an input script's default
  EXPECT_TRUE(p.opt.have_seed);
  EXPECT_EQ(p.opt.seed, 65535u);
  EXPECT_EQ(p.opt.state, "s.vga");
  EXPECT_EQ(p.opt.memory_kb, 400u);
  // The flag is what tells a limit of 0 from no limit given.
  EXPECT_TRUE(p.opt.have_max_ticks);
  EXPECT_EQ(p.opt.max_ticks, 0);
}

TEST(Options, ClockChoices) {
  // A clock named outright wins over the virtual one that --input would bring.
  EXPECT_EQ(parse({"--input", "x", "--clock", "real"}).opt.clock, Options::Clock::Real);
  EXPECT_EQ(parse({"--clock=virtual"}).opt.clock, Options::Clock::Virtual);
  EXPECT_EQ(parse({"--video", "window"}).opt.video, Options::Video::Window);
  EXPECT_EQ(parse({"--seed", "0"}).opt.seed, 0u);
  EXPECT_EQ(parse({"--scale=1"}).opt.settings.values.scale, 1);
  // The largest value accepted; one more is among the errors in the next test.
  EXPECT_EQ(parse({"--max-ticks", "2147483647"}).opt.max_ticks, 2147483647);
  EXPECT_EQ(parse({"--scale", "2", "--scale", "5"}).opt.settings.values.scale, 5);  // the last one counts
  EXPECT_EQ(parse({"--scaling=fit"}).opt.settings.values.scaling, host::Scaling::Fit);
}

TEST(Options, ErrorsEndWith64) {
  // Unknown names, stray words, missing or empty values, numbers out of range or with extra
  // characters, and values given to options that take none. The loop asks only for the code, the
  // program's prefix and an empty standard output, so a new entry passes whatever the reason for
  // its refusal; the wording is checked after the loop.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"-x"},
      {"stray"},
      {"--"},
      {"--data"},
      {"--data="},
      {"--input", "--seed", "1"},
      {"--video", "tv"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--scale", "3x"},
      {"--scale=-1"},
      {"--seed", "65536"},
      {"--seed", "-1"},
      {"--seed", "1e3"},
      {"--seed="},
      {"--clock", "fast"},
      {"--memory", "-5"},
      {"--memory", "12.5"},
      {"--memory", "99999999999999999999999"},
      {"--max-ticks", "2147483648"},
      {"--max-ticks", " 5"},
      {"--fullscreen=yes"},
      {"--no-sound=1"},
      {"--windowed=no"},
      {"--sound", "on"},
      {"--scaling", "stretch"},
      {"--scaling"},
  };
  for (const auto& args : bad) {
    const Parsed p = parse(args);
    EXPECT_EQ(p.code, 64) << args[0];
    EXPECT_NE(p.err.find("fightfront: "), std::string::npos) << args[0];
    EXPECT_TRUE(p.out.empty()) << args[0];
  }
  EXPECT_NE(parse({"--bogus"}).err.find("unknown option '--bogus'"), std::string::npos);
  EXPECT_NE(parse({"--seed", "70000"}).err.find("0 to 65535"), std::string::npos);
  // Compared whole, so a change to the range, the wording or the hint line has to be made here
  // too.
  EXPECT_EQ(parse({"--scale", "0"}).err,
            "fightfront: --scale '0': expected a number from 1 to 16\nTry 'fightfront --help' for the options.\n");
  EXPECT_EQ(parse({"--scaling=fill"}).err,
            "fightfront: --scaling 'fill': expected integer or fit\nTry 'fightfront --help' for the options.\n");
}

// Each true/false setting has both forms; the last one given counts, and
// either is a setting given (so it wins over the settings file).
TEST(Options, BothFormsOfEveryTrueFalseSetting) {
  int seen = 0;
  // The same index serves the table and the `given` bits, so bit i must stand for row i.
  for (size_t i = 0; i < app::kSettingCount; ++i) {
    const app::Setting& s = app::kSettings[i];
    if (app::type_of(s) != app::SettingType::Boolean) continue;
    // These stop the test rather than note a failure, because building a std::string from a null
    // name below is undefined.
    ASSERT_NE(s.option.name, nullptr) << app::full_name(s) << " has no command-line form";
    ASSERT_NE(s.option.off, nullptr) << app::full_name(s) << " has only one command-line form";
    const std::string on = std::string("--") + s.option.name, off = std::string("--") + s.option.off;
    const struct {
      std::vector<std::string> args;
      bool value;
    } cases[] = {{{on}, true}, {{off}, false}, {{on, off}, false}, {{off, on}, true}};
    // The table row holds a pointer to the member it sets, which lets one loop read each setting
    // without naming it. std::get throws if the row holds a member of another type.
    const bool app::Settings::*field = std::get<bool app::Settings::*>(s.field);
    for (const auto& c : cases) {
      const Parsed p = parse(c.args);
      ASSERT_EQ(p.code, -1) << p.err;
      EXPECT_TRUE(p.opt.settings.given[i]) << c.args.back();
      EXPECT_EQ(p.opt.settings.values.*field, c.value) << c.args.front() << " " << c.args.back();
    }
    ++seen;
  }
  // Keeps the loop from passing without having tested anything. A new true/false setting raises
  // this number.
  EXPECT_EQ(seen, 2);  // window.fullscreen, sound.enabled
}

TEST(Options, HelpListsEveryOptionVersionPrintsIt) {
  // The unknown option after --help must not turn the result into an error: the code is 0 and
  // standard error stays empty.
  const Parsed help = parse({"--help", "--bogus"});
  EXPECT_EQ(help.code, 0);
  for (const char* name : {"--data", "--video", "--scale", "--scaling", "--fullscreen", "--windowed", "--sound",
                           "--no-sound", "--input", "--record", "--clock", "--seed", "--state", "--memory",
                           "--max-ticks", "--config", "--print-config", "--help", "--version"})
    EXPECT_NE(help.out.find(name), std::string::npos) << name;
  // The default name of the state file has to appear in the help as well.
  EXPECT_NE(help.out.find("screen.vga"), std::string::npos);
  EXPECT_TRUE(help.err.empty());

  const Parsed version = parse({"--version"});
  EXPECT_EQ(version.code, 0);
  // The whole output is compared, so this line changes with the version number.
  EXPECT_EQ(version.out, "fightfront 0.1.0\n");
}

}  // namespace
