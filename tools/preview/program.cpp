// fightfront-preview: shows the match set-up that a state file carries as
// the match would start, on the emulated PC in a window (or headless), in
// the data pack's pictures; the caller runs it when no fight program is
// set, a fight program's author to see what a state file says.
//
// Exit codes: 0 a key or the pause's end; 1 the state file cannot be read
// or is no state file; 2 a state file without a hand-off; 3 "Contest.dat"
// cannot be read, is no contest file or does not go with the state file;
// 4 the data pack is not found or a data file of it is missing or
// malformed; 5 the --state file could not be written; 7 the quit mark (the
// players quit: no match to show); 10 the window was closed, or SIGINT,
// SIGTERM or SIGHUP came (kPreviewWindowClosed); 64 bad command line or
// input script.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fightlib.h"
#include "files.h"
#include "frontend.h"
#include "full_path.h"
#include "handoff_record.h"
#include "host.h"
#include "machine.h"
#include "options.h"
#include "preview.h"
#include "preview_exit.h"
#include "replace_file.h"
#include "script.h"
#include "setting_table.h"
#include "settings.h"
#include "startup.h"
#include "streams.h"
#include "version.h"

namespace {

constexpr const char* kMe = "fightfront-preview";
constexpr int kQuitMark = 7;

struct Args {
  app::Options app;  // what the program's own start-up pieces read: --data, --video, --scale, ...
  std::string state_in;
  std::string contest;
  std::string state_out;
  uint32_t pause = common::kPreviewPause;  // seconds
};

[[maybe_unused]] void usage(std::FILE* to) {  // not in the page's module (app::kPage)
  std::fprintf(to,
               "Usage: fightfront-preview [options] STATE-FILE\n"
               "Shows the match set-up that a fightfront state file carries, as the match\n"
               "would start: the fighters at their start positions with their names, groups\n"
               "and controllers, the mode and level, a contest's board. It ends on a key or\n"
               "after the pause.\n\n"
               "Options:\n"
               "  --contest FILE       the contest's \"Contest.dat\" (read for a contest only)\n"
               "  --pause S            end after S seconds, 0 to 86400 (default: 30; the idle\n"
               "                       demo at most 8)\n"
               "  --data DIR           read the data pack from DIR (default: found as\n"
               "                       fightfront finds it)\n"
               "  --state FILE         write the picture as a state file at the end (default:\n"
               "                       none)\n"
               "  --input FILE         keyboard input from an input script\n"
               "  --clock real|virtual BIOS ticks from real time or the virtual clock (default:\n"
               "                       real; virtual with --input)\n"
               "  --video window|headless  an SDL2 window, or no display (default: window;\n"
               "                       headless when no display can be opened)\n"
               "  --scale N            window size N x 320 wide, 1 to 16\n"
               "  --fullscreen         start in full screen\n"
               "  --config FILE        the settings file for the window (default: fightfront's)\n"
               "  --help, --version\n\n"
               "Exit codes: 0 a key or the end of the pause, 1 not a readable state file,\n"
               "2 no hand-off in it, 3 a contest file that cannot be read or does not go\n"
               "with the state file, 4 no data pack or a bad data file, 5 the --state file\n"
               "could not be written, 7 the quit mark (no match set up), 10 the window was\n"
               "closed (or SIGINT, SIGTERM, SIGHUP), 64 a bad command line or input script.\n");
}

int printed() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: cannot write to standard output\n", kMe);
  return 5;
}

int bad(const std::string& what) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", kMe, what.c_str(), kMe);
  return 64;
}

[[noreturn]] void fail(int code, const std::string& file, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", kMe, file.c_str(), what.c_str());
  std::exit(code);
}

// A window setting given on the command line, as fightfront's own option
// for it gives it: it wins over the settings file.
template <typename Set>
void give_setting(app::Options& opt, const char* option, Set set) {
  for (size_t i = 0; i < std::size(app::kSettings); ++i) {
    const char* name = app::kSettings[i].option.name;
    if (name != nullptr && std::string_view(name) == option) {
      set(opt.settings.values);
      opt.settings.given.set(i);
    }
  }
}

// -1 to go on, else the exit code. Long options, "--opt value" or
// "--opt=value"; one state file.
int parse_args(int argc, char** argv, Args& args) {
  static constexpr std::string_view kValued[] = {"contest", "pause", "data",  "state", "input",
                                                 "clock",   "video", "scale", "config"};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (arg == "-h") {
        if constexpr (!app::kPage) usage(stdout);  // the page never asks for it
        return printed();
      }
      if (arg.empty() || !args.state_in.empty()) return bad("unexpected argument '" + arg + "'");
      args.state_in = arg;
      continue;
    }
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    bool valued = false;
    for (std::string_view v : kValued) valued = valued || v == name;
    std::string value;
    if (valued) {
      if (eq != std::string::npos)
        value = arg.substr(eq + 1);
      else if (i + 1 < argc)
        value = argv[++i];
      if (value.empty()) return bad("option '--" + name + "' needs a value");
    } else if (eq != std::string::npos) {
      return bad("option '--" + name + "' takes no value");
    }
    uint32_t n = 0;
    if (name == "help") {
      if constexpr (!app::kPage) usage(stdout);  // the page never asks for it
      return printed();
    } else if (name == "version") {
      std::printf("%s %s\n", kMe, FIGHTFRONT_VERSION);
      return printed();
    } else if (name == "contest") {
      args.contest = value;
    } else if (name == "pause") {
      if (!common::parse_whole_number(value, common::kPreviewLongestPause, n))
        return bad("--pause '" + value + "': expected 0 to 86400 seconds");
      args.pause = n;
    } else if (name == "data") {
      args.app.data_dir = value;
    } else if (name == "state") {
      args.state_out = value;
    } else if (name == "input") {
      args.app.input = value;
    } else if (name == "clock") {
      if (value != "real" && value != "virtual") return bad("--clock '" + value + "': expected real or virtual");
      args.app.clock = value == "real" ? app::Options::Clock::Real : app::Options::Clock::Virtual;
    } else if (name == "video") {
      if (value != "window" && value != "headless") return bad("--video '" + value + "': expected window or headless");
      args.app.video = value == "window" ? app::Options::Video::Window : app::Options::Video::Headless;
    } else if (name == "scale") {
      if (!common::parse_whole_number(value, 16, n) || n < 1)
        return bad("--scale '" + value + "': expected a number from 1 to 16");
      give_setting(args.app, "scale", [&](app::Settings& v) { v.scale = static_cast<int>(n); });
    } else if (name == "fullscreen") {
      give_setting(args.app, "fullscreen", [](app::Settings& v) { v.fullscreen = true; });
    } else if (name == "config") {
      args.app.config = value;
    } else {
      return bad("unknown option '--" + name + "'");
    }
  }
  if (args.state_in.empty()) return bad("no state file given");
  return -1;
}

// A quit request: the window closed, or SIGINT, SIGTERM or SIGHUP, which
// fightfront too takes as its window's close.
void quit() { emu::exit(common::kPreviewWindowClosed); }

}  // namespace

namespace preview {

int Main(int argc, char** argv) {
  platform::open_standard_streams();
  Args args;
  int rc = parse_args(argc, argv, args);
  if (rc >= 0) return rc;
  rc = app::apply_settings(args.app);  // the window's settings, under the command line
  if (rc >= 0) return rc;
  // From here on SIGINT, SIGTERM and SIGHUP end it as the window's close does.
  host::install_signal_handlers();

  // What to show, all of it checked before anything is drawn.
  std::vector<uint8_t> bytes;
  std::string error;
  if (!common::read_hand_off_file(args.state_in, common::kStateFileBytes, bytes, error)) fail(1, args.state_in, error);
  const common::StateReading reading = common::read_state(bytes.data(), bytes.size());
  if (reading.verdict == common::StateVerdict::NotState) fail(1, args.state_in, reading.problem);
  if (reading.verdict == common::StateVerdict::NoHandOff) fail(2, args.state_in, reading.problem);
  if (reading.verdict == common::StateVerdict::Quit)
    fail(kQuitMark, args.state_in, "the quit mark: the players quit, no match was set up");
  const common::HandOffRecord& record = reading.record;
  common::ContestBoard board;
  // A "Contest.dat" stays after its contest; only a contest's record reads it.
  const bool with_board = !args.contest.empty() && record.pmode == 3;
  if (with_board && !common::read_contest_board(args.contest, record, board, error)) fail(3, args.contest, error);

  emu::InputSchedule script;
  if (!app::kPage && !args.app.input.empty()) {
    if (!app::load_script(args.app.input, script, error)) {
      std::fprintf(stderr, "%s: %s\n", kMe, error.c_str());
      return 64;
    }
  }
  if (!args.app.data_dir.empty() && !platform::is_directory(args.app.data_dir))
    return bad("--data " + args.app.data_dir + ": not a directory");
  emu::set_data_dir(app::data_search(args.app));
  LoadData();  // "data.dat" by the front end's reader: its message and exit code 4 when malformed
  preview::Roster roster;
  preview::RosterOfFrontEnd(roster);
  preview::Art art;
  if (!preview::LoadArt(art, error)) {
    std::fprintf(stderr, "%s: %s\n", kMe, error.c_str());
    return 4;
  }

  if (!app::kPage && !args.app.input.empty()) emu::schedule_input(std::move(script));  // it stands in for the keyboard
  host::open(app::host_settings(args.app));
  emu::attach_host({host::service, host::is_window, host::close});
  emu::set_quit_handler(quit);
  emu::MachineConfig config;
  config.virtual_clock = args.app.clock == app::Options::Clock::Virtual ||
                         (args.app.clock == app::Options::Clock::Default && !args.app.input.empty());
  config.state = args.state_out.empty() ? std::string{} : common::full_path(args.state_out);
  emu::boot(config);

  screen(0x13);
  preview::Draw(record, roster, with_board ? &board : nullptr, art);
  Install_Keyboard();
  const uint32_t seconds = common::preview_seconds(args.pause, record.choi == 4);
  const auto ticks = static_cast<int32_t>((uint64_t{seconds} * 1193182 + 32768) / 65536);
  const int32_t start = emu::clock();
  // Any key that makes a code the keyboard queues ends it; so does the pause.
  while (ikp == 0 && emu::clock() - start < ticks) {
  }
  emu::exit(0);
}

}  // namespace preview
