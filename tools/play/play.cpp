// fightfront-play: the game's caller, as the batch file of a DOS game folder
// was. In a results folder of the user's own, locked for the whole run, it
// runs the front end, then the fight program (or, without one, the match
// preview), then the front end again, until the players quit; see
// fightfront-play(6). Every program runs in a process group of its own: the
// caller takes the quit signals itself and hands each program exactly one,
// so that the front end's quit is never cut short and nothing of a round is
// left running.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "command_words.h"
#include "folders.h"
#include "full_path.h"
#include "handoff_record.h"
#include "preview_exit.h"
#include "processes.h"
#include "startup.h"
#include "streams.h"
#include "version.h"

namespace {

constexpr const char* kMe = "fightfront-play";
constexpr const char* kLockFile = ".fightfront-play.lock";
// How long a program has to end after the signal it was handed, then it
// and its process group are killed (ms).
constexpr int kGraceMs = 5000;
constexpr int kUsage = 64, kCannotUse = 5, kBusy = 75, kNotOwn = 77;

void usage(std::FILE* out) {
  std::fprintf(out,
               "Usage: %s [--dir DIR] [--fight COMMAND] [--pause SECONDS] [fightfront options]\n"
               "Runs fightfront, then the fight program, then fightfront again, until the\n"
               "players quit. Results (the state file, Contest.dat) are written in DIR.\n"
               "\n"
               "  --dir DIR          the results folder, which must be your own (not a\n"
               "                     symbolic link, not writable by others); made (mode 0700)\n"
               "                     if missing (default: %s)\n"
               "  --fight COMMAND    the fight program: a command split into words as a shell\n"
               "                     would (quotes, backslashes; no other shell syntax), run in\n"
               "                     DIR with the state file's path as its last argument and\n"
               "                     fightfront's exit code in FIGHTFRONT_EXIT (default:\n"
               "                     $FIGHTFRONT_FIGHT; without one, fightfront-preview shows\n"
               "                     the match set-up and the title comes back)\n"
               "  --pause SECONDS    how long the preview shows a set-up, 0 to 86400 (default:\n"
               "                     its own, 30 s, 8 s after the idle demo)\n"
               "  --help, --version\n"
               "\n"
               "Other options go to fightfront as given (fightfront --help); relative paths\n"
               "given to --data, --input and --config are taken from the current directory.\n"
               "The data pack is found once, from the current directory, as fightfront finds\n"
               "it, and never in DIR. One caller at a time works in a results folder.\n"
               "Exit codes: 0 the players quit or closed the window, 4 no data pack found,\n"
               "5 DIR cannot be made, entered or locked, 64 a bad command line, 75 another\n"
               "caller works in DIR, 77 DIR is not your own, 126 or 127 the fight program\n"
               "cannot be run, 128 + n ended by signal n; else the failing exit code of\n"
               "fightfront, the fight program or the preview.\n",
               kMe,
               platform::kUserFolders == platform::UserFolders::Windows
                   ? "%LOCALAPPDATA%\\fightfront"
                   : "$XDG_STATE_HOME/fightfront,\n                     ~/.local/state/fightfront without it");
}

int bad(const std::string& what) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", kMe, what.c_str(), kMe);
  return kUsage;
}

struct Setup {
  std::string dir;
  std::optional<std::string> fight;  // the command as given
  std::string fight_from;            // where it was given, for messages
  int pause = -1;                    // -1: the preview's own
  std::string data;                  // --data as given
  std::string video;                 // --video as given
  std::string state = "screen.vga";
  std::vector<std::string> front;  // the options for fightfront
  bool help = false, version = false;
};

// Our own options out, the rest kept for fightfront in their order; -1 to
// go on, else the exit code.
int parse(int argc, char** argv, Setup& s) {
  const char* env = std::getenv("FIGHTFRONT_FIGHT");
  if (env != nullptr && env[0] != '\0') {
    s.fight = env;
    s.fight_from = "FIGHTFRONT_FIGHT";
  }
  for (int i = 1; i < argc; ++i) {
    const std::string given = argv[i];
    std::string name = given, value;
    bool has_value = false;
    const size_t eq = given.find('=');
    if (given.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      name = given.substr(0, eq);
      value = given.substr(eq + 1);
      has_value = true;
    }
    const bool ours_with_value = name == "--dir" || name == "--fight" || name == "--pause";
    const bool path_of_input = name == "--data" || name == "--input" || name == "--config";
    if (ours_with_value || path_of_input || name == "--state" || name == "--video") {
      // The next argument is the value whatever it looks like: a --dir
      // starting with "-" is a path like any other.
      if (!has_value) {
        if (i + 1 >= argc) return bad("option '" + name + "' needs a value");
        value = argv[++i];
      }
      if (value.empty() && name != "--fight") return bad("option '" + name + "' needs a value");
    }
    if (name == "--dir") {
      s.dir = value;
    } else if (name == "--fight") {
      s.fight = value;
      s.fight_from = "--fight";
    } else if (name == "--pause") {
      // What the preview takes, refused now rather than after a set-up.
      uint32_t seconds = 0;
      if (!common::parse_whole_number(value, common::kPreviewLongestPause, seconds))
        return bad("--pause '" + value + "': expected a whole number of seconds, 0 to " +
                   std::to_string(common::kPreviewLongestPause));
      s.pause = static_cast<int>(seconds);
    } else if (name == "--data") {
      s.data = common::full_path(value);
    } else if (path_of_input) {
      s.front.insert(s.front.end(), {name, common::full_path(value)});
    } else if (name == "--state" || name == "--video") {
      (name == "--state" ? s.state : s.video) = value;
      s.front.insert(s.front.end(), {name, value});
    } else if (given == "--help" || given == "-h") {
      s.help = true;
    } else if (given == "--version") {
      s.version = true;
    } else {
      s.front.push_back(given);
    }
  }
  return -1;
}

// fightfront or fightfront-preview: beside this program, else on the PATH.
platform::Found find_beside(const std::string& name) {
  if (const std::string folder = platform::program_folder(); !folder.empty())
    if (platform::Found f = platform::find_program(folder + "/" + name); f.problem == 0) return f;
  return platform::find_program(name);
}

// A program run to its end. The first quit signal the caller catches (now
// or earlier) is handed to it once; `kGraceMs` later it and its group are
// killed. What it leaves in its group is ended after it.
struct Run {
  bool started = false;
  int start_code = 0;  // 126 or 127 when it did not start
  std::string start_error;
  platform::Ending ending;
  int handed = 0;  // the signal handed to it
  bool killed = false;
};

Run run(const platform::SpawnSpec& spec) {
  Run r;
  platform::Child child;
  if (!child.spawn(spec, r.start_error, r.start_code)) return r;
  r.started = true;
  auto deadline = std::chrono::steady_clock::now();
  for (;;) {
    if (r.handed == 0 && platform::caught_signal() != 0) {
      r.handed = platform::caught_signal();
      child.signal(r.handed);
      deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGraceMs);
    }
    int limit = -1;
    if (r.handed != 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      limit = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    const platform::Child::Wake wake = child.wait(limit);
    if (wake == platform::Child::Wake::Ended) break;
    if (wake == platform::Child::Wake::TimedOut && !r.killed) {
      child.signal(platform::kKill);
      r.killed = true;
      deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
    }
  }
  r.ending = child.ending();
  child.end_group(platform::kTerminate, kGraceMs);
  return r;
}

// The caller's end after a quit signal: 128 + n, with a line when the
// program had to be killed or ended by another signal than the one it got.
int after_signal(const Run& r, const char* what) {
  if (r.killed)
    std::fprintf(stderr, "%s: %s did not end within %d s of the signal, and was killed\n", kMe, what, kGraceMs / 1000);
  else if (r.ending.signalled && r.ending.code != r.handed)
    std::fprintf(stderr, "%s: %s was ended by signal %d (%s)\n", kMe, what, r.ending.code,
                 platform::signal_name(r.ending.code).c_str());
  return 128 + platform::caught_signal();
}

// The caller's exit code when a program's run ends the loop: it could not
// start, a quit signal came, or it was ended by a signal (with a line, but
// for Ctrl+C to a terminal program: ended by it, it needs none, as in a
// shell); else -1.
int loop_end(const Run& r, const char* what, bool terminal = false) {
  if (!r.started) {
    std::fprintf(stderr, "%s: cannot run %s: %s\n", kMe, what, r.start_error.c_str());
    return r.start_code;
  }
  if (platform::caught_signal() != 0) return after_signal(r, what);
  if (!r.ending.signalled) return -1;
  if (!terminal || r.ending.code != platform::kInterrupt)
    std::fprintf(stderr, "%s: %s was ended by signal %d (%s)\n", kMe, what, r.ending.code,
                 platform::signal_name(r.ending.code).c_str());
  return r.ending.status();
}

common::StateReading read_state(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  common::read_hand_off_file(path, common::kStateFileBytes, bytes, error);  // a file that cannot be read: no state
  return common::read_state(bytes.data(), bytes.size());
}

// The results folder: --dir, else the user's folder of state
// ($XDG_STATE_HOME/fightfront, else ~/.local/state/fightfront; on Windows
// %LOCALAPPDATA%\fightfront); empty when there is none.
std::string results_folder(const Setup& s) {
  if (!s.dir.empty()) return common::full_path(s.dir);
  return platform::state_folder("fightfront");
}

// Enters the results folder when it is the user's own; else the exit code.
int enter_results(const std::string& dir) {
  const platform::FolderCheck c = platform::enter_own_folder(dir);
  const char* d = dir.c_str();
  switch (c.verdict) {
    case platform::FolderVerdict::Own:
      return 0;
    case platform::FolderVerdict::Symlink:
      std::fprintf(stderr,
                   "%s: the results folder %s is a symbolic link, so it may not be yours: refusing to work in it\n"
                   "Give a folder of your own with --dir DIR.\n",
                   kMe, d);
      return kNotOwn;
    case platform::FolderVerdict::NotOwner:
      std::fprintf(stderr,
                   "%s: the results folder %s belongs to another user%s: refusing to work in it\n"
                   "Give a folder of your own with --dir DIR.\n",
                   kMe, d, c.owner >= 0 ? (" (user id " + std::to_string(c.owner) + ")").c_str() : "");
      return kNotOwn;
    case platform::FolderVerdict::OpenToOthers:
      // Where the system has no permission bits (Windows), its access list.
      if (c.mode == 0)
        std::fprintf(stderr,
                     "%s: the results folder %s can be written by other users: refusing to work in it\n"
                     "Make it yours alone (its Properties, Security), or give another folder with --dir DIR.\n",
                     kMe, d);
      else
        std::fprintf(stderr,
                     "%s: the results folder %s can be written by other users (mode %04o): refusing to work in it\n"
                     "Make it yours alone with chmod go-w, or give another folder with --dir DIR.\n",
                     kMe, d, c.mode);
      return kNotOwn;
    case platform::FolderVerdict::NotFolder:
      std::fprintf(stderr, "%s: cannot use the results folder %s: it is not a folder\n", kMe, d);
      return kCannotUse;
    case platform::FolderVerdict::Failed:
      break;
  }
  std::fprintf(stderr, "%s: cannot use the results folder %s: %s\n", kMe, d, c.why.c_str());
  return kCannotUse;
}

int run_caller(int argc, char** argv) {
  // From the start: a signal before the first title ends the caller before
  // anything runs.
  platform::catch_quit_signals();
  Setup s;
  if (const int code = parse(argc, argv, s); code >= 0) return code;
  if (s.help) {
    usage(stdout);
    return 0;
  }
  if (s.version) {
    std::printf("%s %s\n", kMe, FIGHTFRONT_VERSION);
    return 0;
  }

  // The fight program, checked before anything is played.
  std::vector<std::string> fight_words;
  std::string fight_path;
  if (s.fight) {
    std::string error;
    if (!play::split_command(*s.fight, fight_words, error)) return bad(s.fight_from + " '" + *s.fight + "': " + error);
    if (fight_words.empty()) return bad(s.fight_from + ": the fight command is empty");
    const platform::Found f = platform::find_program(fight_words[0]);
    if (f.problem != 0) {
      std::fprintf(stderr, "%s: the fight program cannot be run: %s\n", kMe, f.why.c_str());
      return f.problem;
    }
    fight_path = f.path;
  }
  const platform::Found front = find_beside("fightfront");
  if (front.problem != 0) {
    std::fprintf(stderr, "%s: fightfront is neither beside %s nor on the PATH\n", kMe, kMe);
    return front.problem;
  }
  const platform::Found preview = fight_path.empty() ? find_beside("fightfront-preview") : platform::Found{};
  bool warned = false;

  // The data pack, from where the caller was started; never the results
  // folder's.
  app::Options data_search;
  data_search.data_dir = s.data;
  const std::string found = app::data_search(data_search);
  const std::string data = common::full_path(found.empty() ? "." : found);

  const std::string wanted = results_folder(s);
  if (wanted.empty()) return bad("no results folder: give one with --dir DIR (HOME is not set)");
  if (const int code = enter_results(wanted); code != 0) return code;
  const std::string results = platform::current_folder();
  platform::FolderLock lock;
  int64_t holder = 0;
  std::string why;
  switch (lock.take(results, kLockFile, holder, why)) {
    case platform::FolderLock::Result::Held:
      break;
    case platform::FolderLock::Result::Busy:
      std::fprintf(stderr,
                   "%s: another %s (process %s) works in the results folder %s\n"
                   "Wait for it to end, or give another folder with --dir DIR.\n",
                   kMe, kMe, holder > 0 ? std::to_string(holder).c_str() : "unknown", results.c_str());
      return kBusy;
    case platform::FolderLock::Result::Failed:
      std::fprintf(stderr, "%s: cannot lock the results folder: %s\n", kMe, why.c_str());
      return kCannotUse;
  }
  const std::string state = common::full_path(s.state);

  platform::SpawnSpec front_spec;
  front_spec.program = front.path;
  front_spec.argv = {"fightfront"};
  front_spec.argv.insert(front_spec.argv.end(), s.front.begin(), s.front.end());
  front_spec.argv.insert(front_spec.argv.end(), {"--data", data});

  for (;;) {
    if (platform::caught_signal() != 0) return 128 + platform::caught_signal();
    const Run f = run(front_spec);
    if (const int end = loop_end(f, "fightfront"); end >= 0) return end;
    const int code = f.ending.code;
    if (code != 0 && code != 2) {
      std::fprintf(stderr, "%s: fightfront ended with exit code %d\n", kMe, code);
      return code;
    }
    const common::StateReading reading = read_state(state);
    if (code == 0 && reading.verdict == common::StateVerdict::Quit) return 0;

    if (!fight_path.empty()) {
      platform::SpawnSpec spec;
      spec.program = fight_path;
      spec.argv = fight_words;
      spec.argv.push_back(state);
      spec.env = {"FIGHTFRONT_EXIT=" + std::to_string(code)};
      spec.foreground = true;
      const Run r = run(spec);
      if (const int end = loop_end(r, "the fight program", true); end >= 0) return end;
      if (r.ending.code != 0) {
        std::fprintf(stderr, "%s: the fight program ended with exit code %d\n", kMe, r.ending.code);
        return r.ending.code;
      }
    } else if (preview.problem != 0) {
      // A broken installation: the title still comes back.
      if (!warned)
        std::fprintf(stderr,
                     "%s: warning: fightfront-preview is neither beside %s nor on the PATH: the match "
                     "set-ups are not shown\n",
                     kMe, kMe);
      warned = true;
      const bool demo = reading.verdict == common::StateVerdict::Match && reading.record.choi == 4;
      // The preview's pause all the same, so that the round keeps its pace.
      const uint32_t pause = common::preview_seconds(
          s.pause >= 0 ? static_cast<uint32_t>(s.pause) : common::kPreviewPause, demo);
      if (platform::wait_for_quit_signal(static_cast<int>(pause * 1000))) return 128 + platform::caught_signal();
    } else {
      platform::SpawnSpec spec;
      spec.program = preview.path;
      spec.argv = {"fightfront-preview"};
      if (code == 2) spec.argv.insert(spec.argv.end(), {"--contest", results + "/Contest.dat"});
      spec.argv.insert(spec.argv.end(), {"--data", data});
      if (s.pause >= 0) spec.argv.insert(spec.argv.end(), {"--pause", std::to_string(s.pause)});
      if (!s.video.empty()) spec.argv.insert(spec.argv.end(), {"--video", s.video});
      spec.argv.push_back(state);
      const Run r = run(spec);
      if (const int end = loop_end(r, "fightfront-preview"); end >= 0) return end;
      if (r.ending.code == common::kPreviewWindowClosed) return 0;
      if (r.ending.code != 0) {
        std::fprintf(stderr, "%s: fightfront-preview ended with exit code %d\n", kMe, r.ending.code);
        return r.ending.code;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::open_standard_streams();
  platform::utf8_arguments(argc, argv);
  return run_caller(argc, argv);
}
