// The command line: long options, "--opt value" or "--opt=value".
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "folders.h"
#include "version.h"

namespace app {

namespace {

// Not in the page's module (kPage), whose page never asks for it.
[[maybe_unused]] void print_help(std::FILE* out) {
  std::fprintf(out,
               "Usage: fightfront [options]\n"
               "The front end of the fighting game, on an emulated PC.\n\n"
               "Options:\n");
  // The meaning in a column from 28, wrapped before column 80.
  constexpr size_t kColumn = 27, kWidth = 79;
  for (const OptionDoc& o : option_docs()) {
    std::string names = std::string("  --") + o.name;
    if (o.off != nullptr) names += std::string(", --") + o.off;
    if (o.short_name != nullptr) names += std::string(", ") + o.short_name;
    if (o.value != nullptr) names += std::string(" ") + o.value;
    // Names shorter than 27 characters are padded to that width, so 20 characters get 7 spaces;
    // from 27 on, the meaning starts on a new line, as no gap would be left beside the names.
    names += names.size() < kColumn ? std::string(kColumn - names.size(), ' ') : "\n" + std::string(kColumn, ' ');
    std::string meaning =
        wrapped(o.help + (o.default_said.empty() ? "" : " (default: " + o.default_said + ")"), kWidth - kColumn);
    // Indents the continuation lines. The search resumes just after the newline found, and the
    // inserted spaces hold no newline, so the loop moves on to the next one.
    for (size_t at = meaning.find('\n'); at != std::string::npos; at = meaning.find('\n', at + 1))
      meaning.insert(at + 1, kColumn, ' ');
    std::fprintf(out, "%s%s\n", names.c_str(), meaning.c_str());
  }
  if (kWebBuild) {
    std::fprintf(out,
                 "\nThe web build under Node: headless, with real files; it has no window and\n"
                 "reads no settings file. SIGINT, SIGTERM and SIGHUP end the run as a quit.\n"
                 "Results (the state file, Contest.dat, recordings, snapshots) are written in\n"
                 "the current directory, and relative paths are taken from there.\n"
                 "Environment: FIGHTFRONT_DATA, the data folder; XDG_DATA_HOME (default\n"
                 "~/.local/share), whose folder fightfront holds a user's own pack.\n"
                 "Exit codes: 0 set-up or quit, 2 contest set-up, 1 or 3 out of memory, 4 a\n"
                 "missing or bad data file or no data pack found, 5 a result could not be\n"
                 "written, 6 stopped by --max-ticks, 64 a bad command line or input script.\n");
    return;
  }
  // The folder text goes in through %s, so the percent signs of %APPDATA% are printed as they
  // stand and not read as conversions.
  std::fprintf(out,
               "\nIn the window: Alt+Enter toggles full screen, F12 writes a screenshot PNG\n"
               "into the current directory. Game pads play as the players' keys. Keys, pads,\n"
               "the window and the sound are set in the settings file (--print-config).\n"
               "Results (the state file, Contest.dat, screenshots, recordings, snapshots) are\n"
               "written in the current directory, and relative paths are taken from there.\n"
               "%s"
               "Exit codes: 0 set-up or quit, 2 contest set-up, 1 or 3 out of memory, 4 a\n"
               "missing or bad data file or no data pack found, 5 a result could not be\n"
               "written, 6 stopped by --max-ticks, 64 a bad command line, input script or\n"
               "settings file.\n",
               platform::kUserFolders == platform::UserFolders::Windows
                   ? "Environment: FIGHTFRONT_DATA, the data folder. A user's own pack goes in\n"
                     "%APPDATA%\\fightfront\\data.\n"
                   : "Environment: FIGHTFRONT_DATA, the data folder; XDG_DATA_HOME (default\n"
                     "~/.local/share), whose folder fightfront holds a user's own pack.\n");
}

// Returns the exit code for a bad command line, so a caller can report and leave in one return
// statement. The message is an argument of the format, so percent signs typed by the user stay
// plain text.
int fail(const std::string& message) {
  std::fprintf(stderr, "fightfront: %s\nTry 'fightfront --help' for the options.\n", message.c_str());
  return 64;
}

// Decimal digits only, at most `max`; false for a sign, a blank, an empty
// text or a value beyond `max`.
bool parse_unsigned(std::string_view text, uint64_t max, uint64_t& value) {
  // Without this an empty text would skip the loop and count as 0.
  if (text.empty()) return false;
  // Written even when the parse fails later: "12x" leaves 12 behind. Callers pass a local and copy
  // it only after true.
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

// A setting's option: its value, checked as the settings file's is, goes
// into `given`. -1 to go on, else the exit code.
int take_setting(size_t index, bool off, const std::string& value, GivenSettings& given) {
  const Setting& s = kSettings[index];
  const std::string name = std::string("--") + s.option.name;
  int code = -1;
  // The type of the setting's field picks the branch, and with it how the text is read. A refused
  // value leaves its exit code in code, which otherwise stays -1. A new field type needs a branch
  // of its own: without one the value would be dropped and still marked as given.
  std::visit(
      [&](auto field) {
        using T = std::remove_cvref_t<decltype(given.values.*field)>;
        T& to = given.values.*field;
        if constexpr (std::is_same_v<T, bool>) {
          to = !off;
        } else if constexpr (std::is_same_v<T, int>) {
          uint64_t n = 0;
          // The option can be stricter than the setting itself: with a lowest value of 0 for the
          // setting and 1 for the option, 0 is refused here.
          const int lo = std::max(s.lo, s.option.lo);
          if (!parse_unsigned(value, static_cast<uint64_t>(s.hi), n) || n < static_cast<uint64_t>(lo)) {
            code = fail(name + " '" + value + "': expected a number from " + std::to_string(lo) + " to " +
                        std::to_string(s.hi));
            return;
          }
          to = static_cast<int>(n);
        } else if constexpr (std::is_same_v<T, host::Scaling>) {
          const int i = choice_index(s, value);
          if (i < 0) {
            code = fail(name + " '" + value + "': expected " + choice_names(s, false));
            return;
          }
          // The index becomes the enumerator directly, so the setting's choices must stand in the
          // order of the enum.
          to = static_cast<T>(i);
        } else if constexpr (std::is_same_v<T, std::string>) {
          to = value;
        }
      },
      s.field);
  // Marked only on success, so a refused value never counts as given.
  if (code < 0) given.given.set(index);
  return code;
}

}  // namespace

int stdout_result() {
  // fflush pushes out what is still buffered; ferror also catches an earlier write that failed
  // although this last flush succeeds.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "fightfront: cannot write to standard output: %s\n", std::strerror(errno));
  return 5;
}

// Fills `opt` from the command line. The clock left at Default is resolved
// here: virtual when an input script is given (its run depends on nothing
// but the script), real otherwise.
int parse_command_line(int argc, char** argv, Options& opt) {
  // Words are taken left to right and the first error ends the parse, with earlier options already
  // stored in opt. An option given twice keeps the later value.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    const OptionInfo* info = nullptr;
    // A short name matches only as the whole word; nothing can be joined to it, neither a value
    // nor a second letter.
    for (const OptionInfo& o : kOptions)
      if (o.short_name != nullptr && arg == o.short_name) info = &o;
    // Under three characters there is no name after the dashes, so a lone "--" is refused here and
    // does not end the options.
    if (info == nullptr && (arg.size() < 3 || arg.compare(0, 2, "--") != 0))
      return fail("unexpected argument '" + arg + "'");
    const size_t eq = arg.find('=');
    // The first '=' splits the word: "--data=a=b" has eq at 6, so the name is the 4 characters
    // from index 2 and the value below is "a=b". Without '=' the count is npos, which takes the
    // rest.
    const std::string name = info != nullptr ? info->name : arg.substr(2, eq == std::string::npos ? eq : eq - 2);
    size_t setting = kSettingCount;
    bool off = false;
    for (const OptionInfo& o : kOptions)
      if (o.name != nullptr && name == o.name) info = &o;
    for (size_t k = 0; k < kSettingCount; ++k) {
      const CommandLine& c = kSettings[k].option;
      if (c.name != nullptr && (name == c.name || (c.off != nullptr && name == c.off))) {
        setting = k;
        off = name != c.name;
      }
    }
    if (info == nullptr && setting == kSettingCount) return fail("unknown option '--" + name + "'");
    const char* takes = info != nullptr ? info->value : kSettings[setting].option.value;
    if (kWebBuild && (info != nullptr ? !info->web : !section_on_the_web(kSettings[setting].section)))
      return fail("option '--" + name + "' is not for the web build, which has no window and no settings file");

    std::string value;
    if (takes == nullptr) {
      if (eq != std::string::npos) return fail("option '--" + name + "' takes no value");
    } else if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc && argv[i + 1] != nullptr && std::strncmp(argv[i + 1], "--", 2) != 0) {
      // Moving i on keeps the value from being parsed as an option. A next word starting with "--"
      // is not taken, so such a value needs the "=" form; one with a single dash, as in "-1", is
      // taken.
      value = argv[++i];
    }
    // Catches a missing value, "--opt=" and an empty next word alike, so the code below never sees
    // an empty value for an option that takes one.
    if (takes != nullptr && value.empty())
      return fail("option '--" + name + "' needs a value (" + std::string(takes) + ")");
    if (info == nullptr) {
      if (const int code = take_setting(setting, off, value, opt.settings); code >= 0) return code;
      continue;
    }

    uint64_t n = 0;
    switch (info->id) {
      case OptionId::Settings:
        break;
      case OptionId::Help:
        if constexpr (!kPage) print_help(stdout);
        // Ends the parse at once: words after --help are not checked, while an error before it has
        // already returned.
        return stdout_result();
      case OptionId::Version:
        std::printf("fightfront %s\n", FIGHTFRONT_VERSION);
        return stdout_result();
      case OptionId::Data:
        opt.data_dir = value;
        break;
      case OptionId::Video:
        if (value == "window" && !kWebBuild)
          opt.video = Options::Video::Window;
        else if (value == "headless")
          opt.video = Options::Video::Headless;
        else
          return fail("--video '" + value +
                      (kWebBuild ? "': the web build has only headless" : "': expected window or headless"));
        break;
      case OptionId::Config:
        opt.config = value;
        break;
      case OptionId::PrintConfig:
        opt.print_config = true;
        break;
      case OptionId::Input:
        opt.input = value;
        break;
      case OptionId::Record:
        opt.record = value;
        break;
      case OptionId::Clock:
        if (value == "real")
          opt.clock = Options::Clock::Real;
        else if (value == "virtual")
          opt.clock = Options::Clock::Virtual;
        else
          return fail("--clock '" + value + "': expected real or virtual");
        break;
      case OptionId::Seed:
        if (!parse_unsigned(value, 65535, n)) return fail("--seed '" + value + "': expected a number from 0 to 65535");
        // 0 is a seed like any other, so whether one was given needs its own flag; max_ticks has
        // one for the same reason.
        opt.have_seed = true;
        opt.seed = static_cast<uint32_t>(n);
        break;
      case OptionId::State:
        opt.state = value;
        break;
      case OptionId::Memory:
        // KiB, kept small enough that the byte count fits 64 bits.
        if (!parse_unsigned(value, UINT64_MAX / 1024, n))
          return fail("--memory '" + value + "': expected a non-negative number of KiB");
        opt.memory_kb = n;
        break;
      case OptionId::MaxTicks:
        if (!parse_unsigned(value, INT32_MAX, n))
          return fail("--max-ticks '" + value + "': expected a number from 0 to 2147483647");
        opt.have_max_ticks = true;
        opt.max_ticks = static_cast<int32_t>(n);
        break;
    }
  }
  // Decided after the loop, so --clock and --input may come in either order and an explicit clock
  // wins over the script.
  if (opt.clock == Options::Clock::Default)
    opt.clock = opt.input.empty() ? Options::Clock::Real : Options::Clock::Virtual;
  return -1;
}

}  // namespace app
