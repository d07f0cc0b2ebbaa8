// The command line: long options, "--opt value" or "--opt=value".
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "version.h"

namespace app {

namespace {

enum class Id {
  Help,
  Version,
  Data,
  Video,
  Scale,
  Fullscreen,
  NoSound,
  Input,
  Record,
  Clock,
  Seed,
  State,
  Memory,
  MaxTicks,
  Config,
  PrintConfig,
  Scaling
};

struct OptionInfo {
  Id id;
  const char* name;
  const char* value;  // nullptr: takes no value
  const char* meaning;
};

constexpr OptionInfo kOptions[] = {
    {Id::Data, "data", "DIR",
     "read the data files from DIR; results are still written in the current directory (default: "
     "$FIGHTFRONT_DATA, else the current directory if it holds pal, else $XDG_DATA_HOME/fightfront, else "
     "the pack installed with the program)"},
    {Id::Video, "video", "window|headless",
     "an SDL2 window, or no display at all (default: window; headless, with a note on standard error, "
     "when no display can be opened)"},
    {Id::Scale, "scale", "N",
     "window size N x 320 wide, 4:3 picture, N from 1 to 16 (default: the largest whole scale that fits in "
     "about three quarters of the display)"},
    {Id::Scaling, "scaling", "integer|fit",
     "window and full screen: the largest whole multiple of 320 x 240 that fits, or the largest 4:3 picture "
     "that fits (default: integer)"},
    {Id::Fullscreen, "fullscreen", nullptr, "start in full screen (default: off; Alt+Enter toggles it)"},
    {Id::NoSound, "no-sound", nullptr, "no sound card (default: sound on when an audio device opens)"},
    {Id::Input, "input", "FILE",
     "keyboard input from an input script instead of the host's keyboard (default: the host's keyboard)"},
    {Id::Record, "record", "FILE",
     "write the seed and every keyboard byte the run receives, with its tick, as an input script that "
     "replays the run (default: off)"},
    {Id::Clock, "clock", "real|virtual",
     "BIOS ticks from real time, or the virtual clock (default: real; virtual when --input is given)"},
    {Id::Seed, "seed", "N",
     "srand(N), N from 0 to 65535 (default: the input script's seed line, else the calendar time)"},
    {Id::State, "state", "FILE",
     "where the state file is written at exit (default: screen.vga in the current directory)"},
    {Id::Memory, "memory", "KB", "far-heap limit in KiB; 0 means none (default: none)"},
    {Id::MaxTicks, "max-ticks", "N", "stop the run (exit code 6) when the clock reaches N (default: none)"},
    {Id::Config, "config", "FILE",
     "read the settings from FILE; options win over them (default: $XDG_CONFIG_HOME/fightfront/fightfront.conf, "
     "or ~/.config/fightfront/fightfront.conf)"},
    {Id::PrintConfig, "print-config", nullptr, "print the settings in force as a commented settings file, and exit"},
    {Id::Help, "help", nullptr, "print this help and exit"},
    {Id::Version, "version", nullptr, "print the version and exit"},
};

void print_help(std::FILE* out) {
  std::fprintf(out,
               "Usage: fightfront [options]\n"
               "The front end of the fighting game, on an emulated PC.\n\n"
               "Options:\n");
  // The meaning in a column from 28, wrapped before column 80.
  constexpr size_t kColumn = 27, kWidth = 79;
  for (const OptionInfo& o : kOptions) {
    std::string line = std::string("  --") + o.name;
    if (o.value != nullptr) line += std::string(" ") + o.value;
    line.resize(std::max(line.size() + 1, kColumn), ' ');
    std::string_view rest = o.meaning;
    bool first_word = true;
    while (!rest.empty()) {
      const size_t space = rest.find(' ');
      const std::string_view word = rest.substr(0, space);
      rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
      if (!first_word && line.size() + 1 + word.size() > kWidth) {
        std::fprintf(out, "%s\n", line.c_str());
        line.assign(kColumn, ' ');
        first_word = true;
      }
      if (!first_word) line += ' ';
      line += word;
      first_word = false;
    }
    std::fprintf(out, "%s\n", line.c_str());
  }
  std::fprintf(out,
               "\nIn the window: Alt+Enter toggles full screen, F12 writes a screenshot PNG\n"
               "into the current directory. Game pads play as the players' keys. Keys, pads,\n"
               "the window and the sound are set in the settings file (--print-config).\n"
               "Results (the state file, Contest.dat, screenshots, recordings, snapshots) are\n"
               "written in the current directory, and relative paths are taken from there.\n"
               "Environment: FIGHTFRONT_DATA, the data folder; XDG_DATA_HOME (default\n"
               "~/.local/share), whose folder fightfront holds a user's own pack.\n"
               "Exit codes: 0 set-up or quit, 2 contest set-up, 1 or 3 out of memory, 4 a\n"
               "missing or bad data file or no data pack found, 5 a result could not be\n"
               "written, 6 stopped by --max-ticks, 64 a bad command line, input script or\n"
               "settings file.\n");
}

// --help and --version: the text is the result, so one that cannot be
// written (standard output full or gone) ends with exit code 5.
int printed() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "fightfront: cannot write to standard output: %s\n", std::strerror(errno));
  return 5;
}

int fail(const char* format, const std::string& a, const std::string& b = {}) {
  std::fprintf(stderr, "fightfront: ");
  std::fprintf(stderr, format, a.c_str(), b.c_str());
  std::fprintf(stderr, "\nTry 'fightfront --help' for the options.\n");
  return 64;
}

// Decimal digits only, at most `max`; false for a sign, a blank, an empty
// text or a value beyond `max`.
bool parse_unsigned(std::string_view text, uint64_t max, uint64_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

}  // namespace

// Fills `opt` from the command line. The clock left at Default is resolved
// here: virtual when an input script is given (its run depends on nothing
// but the script), real otherwise.
int parse_command_line(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (arg == "-h") {
        print_help(stdout);
        return printed();
      }
      return fail("unexpected argument '%s'", arg);
    }
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const OptionInfo* info = nullptr;
    for (const OptionInfo& o : kOptions)
      if (name == o.name) info = &o;
    if (info == nullptr) return fail("unknown option '--%s'", name);

    std::string value;
    if (info->value == nullptr) {
      if (eq != std::string::npos) return fail("option '--%s' takes no value", name);
    } else if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc && argv[i + 1] != nullptr && std::strncmp(argv[i + 1], "--", 2) != 0) {
      value = argv[++i];
    } else {
      return fail("option '--%s' needs a value (%s)", name, info->value);
    }
    if (info->value != nullptr && value.empty()) return fail("option '--%s' needs a value (%s)", name, info->value);

    uint64_t n = 0;
    switch (info->id) {
      case Id::Help:
        print_help(stdout);
        return printed();
      case Id::Version:
        std::printf("fightfront %s\n", FIGHTFRONT_VERSION);
        return printed();
      case Id::Data:
        opt.data_dir = value;
        break;
      case Id::Video:
        if (value == "window")
          opt.video = Options::Video::Window;
        else if (value == "headless")
          opt.video = Options::Video::Headless;
        else
          return fail("--video '%s': expected window or headless", value);
        break;
      case Id::Scale:
        if (!parse_unsigned(value, 16, n) || n < 1) return fail("--scale '%s': expected a number from 1 to 16", value);
        opt.scale = static_cast<int>(n);
        break;
      case Id::Scaling:
        if (value == "integer")
          opt.scaling = Options::Scaling::Integer;
        else if (value == "fit")
          opt.scaling = Options::Scaling::Fit;
        else
          return fail("--scaling '%s': expected integer or fit", value);
        break;
      case Id::Config:
        opt.config = value;
        break;
      case Id::PrintConfig:
        opt.print_config = true;
        break;
      case Id::Fullscreen:
        opt.fullscreen = true;
        break;
      case Id::NoSound:
        opt.no_sound = true;
        break;
      case Id::Input:
        opt.input = value;
        break;
      case Id::Record:
        opt.record = value;
        break;
      case Id::Clock:
        if (value == "real")
          opt.clock = Options::Clock::Real;
        else if (value == "virtual")
          opt.clock = Options::Clock::Virtual;
        else
          return fail("--clock '%s': expected real or virtual", value);
        break;
      case Id::Seed:
        if (!parse_unsigned(value, 65535, n)) return fail("--seed '%s': expected a number from 0 to 65535", value);
        opt.have_seed = true;
        opt.seed = static_cast<uint32_t>(n);
        break;
      case Id::State:
        opt.state = value;
        break;
      case Id::Memory:
        // KiB, kept small enough that the byte count fits 64 bits.
        if (!parse_unsigned(value, UINT64_MAX / 1024, n))
          return fail("--memory '%s': expected a non-negative number of KiB", value);
        opt.memory_kb = n;
        break;
      case Id::MaxTicks:
        if (!parse_unsigned(value, INT32_MAX, n))
          return fail("--max-ticks '%s': expected a number from 0 to 2147483647", value);
        opt.have_max_ticks = true;
        opt.max_ticks = static_cast<int32_t>(n);
        break;
    }
  }
  if (opt.clock == Options::Clock::Default)
    opt.clock = opt.input.empty() ? Options::Clock::Real : Options::Clock::Virtual;
  return -1;
}

}  // namespace app
