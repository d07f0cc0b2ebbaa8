// The settings file: what it may hold, what it may not (with the line of
// the problem), the defaults it leaves, the file --print-config writes, and
// the command line winning over it.
#include "settings.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "test_system.h"

namespace {

using app::Settings;

// Compares setting by setting with EXPECT, so one run reports each difference, and a differing key
// list is named by its table and role. The order of keys within a list counts. A setting added to
// Settings needs a line here, or the tests that print and read back will not notice when it is
// lost.
void expect_same(const Settings& a, const Settings& b) {
  EXPECT_EQ(a.scale, b.scale);
  EXPECT_EQ(a.scaling, b.scaling);
  EXPECT_EQ(a.fullscreen, b.fullscreen);
  EXPECT_EQ(a.sound, b.sound);
  EXPECT_EQ(a.volume, b.volume);
  for (int r = 0; r < host::kRoleCount; ++r)
    EXPECT_EQ(a.keys.keys[size_t(r)], b.keys.keys[size_t(r)]) << host::kRoles[r].table << "." << host::kRoles[r].name;
  EXPECT_EQ(a.pads, b.pads);
  EXPECT_EQ(a.pad_mappings, b.pad_mappings);
}

// ASSERT works only in functions that return void, so a refused text is reported with EXPECT and
// the caller goes on with whatever s holds.
Settings parsed(const std::string& text) {
  Settings s;
  std::string error;
  EXPECT_TRUE(app::parse_settings(text, "test.conf", s, error)) << error;
  return s;
}

// Players count from 0 here but from 1 in the file: player 0 is [keys.player1]. The result refers
// into s, so a test can assign a new list through it, and it is good only as long as s is.
std::vector<int>& keys_of(Settings& s, int player, host::Action a) {
  return s.keys.keys[size_t(host::role_of(player, a))];
}

TEST(Settings, EverySettingRead) {
  // In a raw string the backslashes reach the parser as they stand, so it is TOML that turns \"B\"
  // into plain quotes, as the check of pads[1] expects.
  Settings s = parsed(R"(
[window]
scale = 5
scaling = "fit"
fullscreen = true
[sound]
enabled = false
volume = 35
[keys]
enter = ["Space"]
special = ["Left Shift", "Right Shift"]
[keys.player1]
up = ["Up"]
action = ["q", "Right Ctrl"]   # names in any case
[pads]
player2 = "Pad \"B\""
mappings = "/etc/pads.txt"
)");
  EXPECT_EQ(s.scale, 5);
  EXPECT_EQ(s.scaling, host::Scaling::Fit);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_FALSE(s.sound);
  EXPECT_EQ(s.volume, 35);
  EXPECT_EQ(s.keys.keys[host::kEnterRole], std::vector<int>{SDL_SCANCODE_SPACE});
  EXPECT_EQ(s.keys.keys[host::kSpecialRole], (std::vector<int>{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}));
  EXPECT_EQ(keys_of(s, 0, host::Action::Up), std::vector<int>{SDL_SCANCODE_UP});
  EXPECT_EQ(keys_of(s, 0, host::Action::Action), (std::vector<int>{SDL_SCANCODE_Q, SDL_SCANCODE_RCTRL}));
  // Left out: the default, less the keys given to others here.
  EXPECT_EQ(keys_of(s, 0, host::Action::Left), std::vector<int>{SDL_SCANCODE_A});
  // By default this role has Keypad 8 and Up. Giving Up to player 1 takes just that key away and
  // leaves the other; the next line shows a list that lost its only key and ends up empty.
  EXPECT_EQ(keys_of(s, 2, host::Action::Up), std::vector<int>{SDL_SCANCODE_KP_8});  // "Up" went to player 1
  EXPECT_TRUE(keys_of(s, 1, host::Action::SecondAction).empty());                   // "Space" went to Enter
  EXPECT_EQ(s.pads[1], "Pad \"B\"");
  EXPECT_EQ(s.pad_mappings, "/etc/pads.txt");
  // An empty file is valid and must give the same as a Settings nobody touched.
  expect_same(parsed(""), Settings{});
}

// line counts from 1. says may be any part of the message; where it is empty, find succeeds at
// once and only the file name and line are checked, which suits errors worded by the TOML library.
struct Bad {
  const char* text;
  int line;
  const char* says;
};

TEST(Settings, ProblemsNamedWithTheirLine) {
  const Bad cases[] = {
      {"[window]\nscal = 3\n", 2, "unknown setting \"scal\" in [window]"},
      {"[windows]\nscale = 3\n", 1, "unknown setting \"windows\""},
      {"scale = 3\n", 1, "unknown setting \"scale\" (settings go in the tables"},
      {"[window]\nscale = 17\n", 2, "window.scale must be a whole number from 0 to 16"},
      {"[window]\nscale = 2.5\n", 2, "window.scale must be a whole number"},
      {"[window]\nscale = \"3\"\n", 2, "window.scale must be a whole number"},
      {"[window]\nscaling = \"stretch\"\n", 2, "window.scaling must be \"integer\" or \"fit\""},
      {"[window]\n\nfullscreen = 1\n", 3, "window.fullscreen must be true or false"},
      {"[sound]\nvolume = -1\n", 2, "sound.volume must be a whole number from 0 to 100"},
      {"[sound]\nloud = true\n", 2, "unknown setting \"loud\" in [sound]"},
      {"[keys.player1]\nup = \"W\"\n", 2, "keys.player1.up must be a list of key names"},
      {"[keys.player1]\nup = [\"Wee\"]\n", 2, "keys.player1.up: \"Wee\" is not a key name SDL knows"},
      {"[keys.player1]\nup = [\n  \"W\",\n  3,\n]\n", 4, "keys.player1.up: a key name must be a string"},
      {"[keys.player1]\njump = [\"W\"]\n", 2, "unknown setting \"jump\" in [keys.player1]"},
      {"[keys.player4]\nup = [\"W\"]\n", 1, "unknown setting \"player4\" in [keys]"},
      {"[keys]\nenter = [\"F12\"]\n", 2, "\"F12\" writes screenshots and cannot be bound"},
      {"[keys.player1]\nup = [\"Q\"]\n[keys.player2]\nup = [\"q\"]\n", 4,
       "the key \"Q\" is bound twice: to keys.player2.up and, on line 2, to keys.player1.up"},
      // Found the second time where the file gives it, whatever the names.
      {"[keys.player2]\nup = [\"Q\"]\n[keys.player1]\nup = [\"Q\"]\n", 4,
       "bound twice: to keys.player1.up and, on line 2, to keys.player2.up"},
      {"[keys]\nspecial = [\"Tab\", \"Tab\"]\n", 2, "the key \"Tab\" is bound twice"},
      {"[pads]\nplayer1 = 3\n", 2, "pads.player1 must be a string"},
      {"[pads]\nplayer0 = \"x\"\n", 2, "unknown setting \"player0\" in [pads]"},
      {"[window]\nscale = 3\n[window]\n", 3, ""},  // TOML's own: a table defined twice
      {"[window\n", 1, ""},
      {"[window]\nscale = 3 4\n", 2, ""},
      {"\xff\xfe = 1\n", 1, ""},
  };
  for (const Bad& c : cases) {
    Settings s;
    std::string error;
    EXPECT_FALSE(app::parse_settings(c.text, "my.conf", s, error)) << c.text;
    const std::string where = "my.conf:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(error.rfind(where, 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(Settings, PrintedFileReadsBackToTheSameSettings) {
  const std::string defaults = app::settings_file_text(Settings{});
  // The printed defaults must be a valid file themselves, with no key bound twice, as the parser
  // would refuse them otherwise.
  expect_same(parsed(defaults), Settings{});
  // Every setting is there with its default and what it does.
  for (const char* line : {"scale = 0", "scaling = \"integer\"", "fullscreen = false", "enabled = true", "volume = 100",
                           "enter = [\"Return\", \"Keypad Enter\"]", "special = [\"F8\"]", "[keys.player2]",
                           "down = [\",\"]", "up = [\"Keypad 8\", \"Up\"]", "player3 = \"\"", "mappings = \"\"",
                           "# Player 1 second action. Default: [\"Tab\"]."})
    EXPECT_NE(defaults.find(line), std::string::npos) << line;

  // The values from here on differ from the defaults, so a setting that is not written, or not
  // read back, shows up as a difference.
  Settings s;
  s.scale = 7;
  s.scaling = host::Scaling::Fit;
  s.fullscreen = true;
  s.sound = false;
  s.volume = 0;
  keys_of(s, 0, host::Action::Up) = {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_APOSTROPHE};  // "\" and "'"
  keys_of(s, 2, host::Action::Up) = {SDL_SCANCODE_KP_8};
  // An empty list has to be written out as one. If the printer left the line away, reading would
  // give the role its default key A again.
  keys_of(s, 0, host::Action::Left) = {};
  // Return belongs to Enter by default. It is taken from there because player 2 gets it on the
  // next line, and a file that gives one key to two roles is refused.
  s.keys.keys[host::kEnterRole] = {SDL_SCANCODE_KP_ENTER};
  keys_of(s, 1, host::Action::Action) = {SDL_SCANCODE_RETURN, SDL_SCANCODE_K};
  // The quotes, the backslash and the tab in the last name all need escaping in the file to come
  // back unchanged.
  s.pads = {"03000000c82d00000090000011010000", "", "Pad \"3\" \\ \t"};
  s.pad_mappings = "/home/me/gamecontrollerdb.txt";
  expect_same(parsed(app::settings_file_text(s)), s);
}

// Options from a command line.
app::Options options(std::vector<std::string> args) {
  // The program name takes the place of argv[0]. It has to go in before the loop below takes
  // pointers, since inserting moves the strings.
  args.insert(args.begin(), "fightfront");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  app::Options opt;
  // -1 means that the command line asks for no early end and the run may go on.
  EXPECT_EQ(app::parse_command_line(static_cast<int>(argv.size()), argv.data(), opt), -1);
  return opt;
}

// apply_settings on a real file: found where XDG says, the command line
// winning over it, --print-config.
class Apply : public ::testing::Test {
 protected:
  // Sends the search for the user's settings to an empty scratch directory, so that the file of
  // whoever runs the tests has no effect. The old value is copied into a string first, because the
  // pointer from getenv need not survive a change of the environment.
  void SetUp() override {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    had_xdg_ = xdg != nullptr;
    if (had_xdg_) old_xdg_ = xdg;
    fftest::set_env("XDG_CONFIG_HOME", dir_.c_str());
  }
  // Runs also when a test stopped at an ASSERT, so later tests in the process find the old
  // environment. had_xdg_ is needed because a variable that is not set differs from one that is
  // set but empty.
  void TearDown() override { fftest::set_env("XDG_CONFIG_HOME", had_xdg_ ? old_xdg_.c_str() : nullptr); }
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the next line reads it. An existing file is replaced; a missing directory is not
  // created.
  void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  // Must stay above dir_: members are initialised in the order they are declared, and dir_ takes
  // its value from scratch_.
  fftest::TempDir scratch_;
  const std::string dir_ = scratch_.path();
  std::string old_xdg_;
  bool had_xdg_ = false;
};

TEST_F(Apply, UsersFileUnderTheCommandLine) {
  app::Options opt;
  EXPECT_EQ(app::settings_path(opt), dir_ + "/fightfront/fightfront.conf");
  // apply_settings gives -1 when the run is to go on, and otherwise the exit code: in these tests
  // 64 after an error and 0 after --print-config. What it settled on is then read through
  // app::settings().
  EXPECT_EQ(app::apply_settings(opt), -1);  // no file: the defaults
  expect_same(app::settings(), Settings{});

  // The directory has to be made first, since opening a file for writing does not create it.
  ASSERT_TRUE(std::filesystem::create_directory(dir_ + "/fightfront"));
  write(dir_ + "/fightfront/fightfront.conf",
        "[window]\nscale = 2\nscaling = \"fit\"\n[sound]\nvolume = 20\n[pads]\nmappings = \"db.txt\"\n");
  opt = app::Options{};
  EXPECT_EQ(app::apply_settings(opt), -1);
  EXPECT_EQ(app::settings().scale, 2);
  EXPECT_EQ(app::settings().scaling, host::Scaling::Fit);
  EXPECT_TRUE(app::settings().sound);
  EXPECT_EQ(app::settings().volume, 20);
  EXPECT_EQ(app::settings().pad_mappings, dir_ + "/fightfront/db.txt");  // beside the file

  opt = options({"--scale", "4", "--scaling", "integer", "--fullscreen", "--no-sound"});
  EXPECT_EQ(app::apply_settings(opt), -1);
  EXPECT_EQ(app::settings().scale, 4);
  // No option speaks of the volume, so the 20 from the file stands, while scale and sound now come
  // from the command line.
  EXPECT_EQ(app::settings().volume, 20);
  EXPECT_FALSE(app::settings().sound);
  host::HostConfig host;
  // Set before the call so that the last check of this block can show that add_host_settings
  // leaves it alone.
  host.video = host::HostConfig::Video::Headless;
  app::add_host_settings(host);
  EXPECT_EQ(host.scaling, host::Scaling::Integer);
  EXPECT_EQ(host.scale, 4);
  EXPECT_TRUE(host.fullscreen);
  EXPECT_EQ(host.pad_mappings, dir_ + "/fightfront/db.txt");
  EXPECT_EQ(host.video, host::HostConfig::Video::Headless);  // the command line's alone

  // A broken file of the user's stops the run too.
  write(dir_ + "/fightfront/fightfront.conf", "[window]\nscale = 99\n");
  opt = app::Options{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::apply_settings(opt), 64);
  // Compared whole, not by its start: the program's name, the path, the line and the rule broken
  // all belong to what the user sees.
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "fightfront: " + dir_ + "/fightfront/fightfront.conf:2: window.scale must be a whole number from 0 to 16\n");
}

TEST_F(Apply, ConfigFileMustBeThereAndPrintConfigShowsWhatIsInForce) {
  app::Options opt;
  // A file named with --config must exist. This differs from the user's own file in the test
  // above, whose absence just means the defaults.
  opt.config = dir_ + "/none.conf";
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::apply_settings(opt), 64);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(dir_ + "/none.conf: cannot read the settings file"),
            std::string::npos);

  write(dir_ + "/my.conf", "[keys.player1]\nup = [\"Up\"]\n");
  opt = options({"--config", dir_ + "/my.conf", "--print-config", "--scale", "6"});
  testing::internal::CaptureStdout();
  EXPECT_EQ(app::apply_settings(opt), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // What is printed is the merged result, not the file: scale comes from the command line and
  // player 1's Up from the file. Player 3's list must be printed without Up, because a text that
  // had it in both places would be refused when read back.
  Settings want;
  want.scale = 6;
  keys_of(want, 0, host::Action::Up) = {SDL_SCANCODE_UP};
  keys_of(want, 2, host::Action::Up) = {SDL_SCANCODE_KP_8};
  expect_same(parsed(out), want);
}

// Either form of a true/false option wins over the file, which wins over
// the default; a setting the command line leaves alone is the file's.
TEST_F(Apply, EitherFormOfAnOptionWinsOverTheFile) {
  // file is the text of the settings file, args the options, and the rest what must be in force
  // after both. In the rows that expect scale 0 neither names one, so that is the default.
  const struct {
    const char* file;
    std::vector<std::string> args;
    bool fullscreen, sound;
    int scale;
  } cases[] = {
      {"", {}, false, true, 0},
      {"", {"--fullscreen", "--no-sound"}, true, false, 0},
      {"[window]\nfullscreen = true\n[sound]\nenabled = false\n", {}, true, false, 0},
      {"[window]\nfullscreen = true\n[sound]\nenabled = false\n", {"--windowed", "--sound"}, false, true, 0},
      {"[window]\nfullscreen = true\n", {"--no-sound"}, true, false, 0},
      {"[window]\nfullscreen = false\nscale = 5\n", {"--fullscreen"}, true, true, 5},
      {"[window]\nscale = 5\n[sound]\nenabled = false\n", {"--scale=2", "--sound"}, false, true, 2},
      {"[sound]\nenabled = true\n", {"--sound", "--no-sound"}, false, false, 0},  // the last one counts
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so nothing of the case before is left in it.
    write(dir_ + "/case.conf", c.file);
    app::Options opt = options(c.args);
    // Set by hand after parsing, which keeps --config out of the args that the table lists.
    opt.config = dir_ + "/case.conf";
    ASSERT_EQ(app::apply_settings(opt), -1);
    // Joined only for the failure messages, where cases with the same file text could not be told
    // apart otherwise.
    std::string args;
    for (const std::string& a : c.args) args += " " + a;
    EXPECT_EQ(app::settings().fullscreen, c.fullscreen) << c.file << " |" << args;
    EXPECT_EQ(app::settings().sound, c.sound) << c.file << " |" << args;
    EXPECT_EQ(app::settings().scale, c.scale) << c.file << " |" << args;
  }
}

// A host opened without settings (tests, benchmarks) takes HostConfig's
// own defaults: they are the table's.
TEST(Settings, HostsOwnDefaultsAreTheTables) {
  Settings from_host;
  // Settings derives from HostConfig. Assigning through the base reference replaces only that part
  // with HostConfig's own defaults and leaves the other members as Settings made them, so a
  // default that differs between the two shows up in expect_same.
  static_cast<host::HostConfig&>(from_host) = host::HostConfig{};
  expect_same(from_host, Settings{});
}

}  // namespace
