#include "startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "end_line.h"
#include "files.h"
#include "folders.h"
#include "full_path.h"
#include "host.h"
#include "machine.h"
#include "record.h"
#include "replace_file.h"
#include "script.h"
#include "settings.h"

namespace app {

namespace {

std::string record_path;

// Written by the front end's contest hand-off (WriteContest) in the current
// directory.
constexpr char kContestFile[] = "Contest.dat";

// At exit, before the state file: the recording closed and renamed.
int close_recording(int code) {
  if (!record_close()) {
    std::fprintf(stderr, "fightfront: cannot write the record file %s: %s\n", record_path.c_str(),
                 common::error_text(errno));
    return 5;
  }
  return code;
}

// Where the data files are read, and how that folder was chosen (for the
// messages on data files: "given with --data", "found through
// FIGHTFRONT_DATA", ...).
struct DataFolder {
  std::string dir;  // empty: the current directory
  std::string origin;
};

// The packs beside the program, from its folder, and what a message calls
// them: installed, or in a build folder; under Node the program is the web
// build's script, whose pack is beside the script's folder.
struct Beside {
  const char* path;
  const char* origin;
};
#if defined(__EMSCRIPTEN__)
constexpr Beside kPacksBesideProgram[] = {{"../pack", "the pack beside the program"}};
#else
constexpr Beside kPacksBesideProgram[] = {{FIGHTFRONT_DATA_FROM_BINDIR, "the pack installed with the program"},
                                          {"data", "the pack beside the program"}};
#endif

// A folder holds the palette file "pal" (whatever its letter case) when that
// is a regular file, or a link to one: a folder, a pipe or a dangling link
// of that name does not make a data folder.
bool holds_palette(const std::string& dir) {
  const std::string pal = emu::dos_find(dir, "pal");
  std::FILE* f = pal.empty() ? nullptr : platform::open_regular_file(pal.c_str());
  if (f != nullptr) std::fclose(f);
  return f != nullptr;
}

// Where the data files are read: --data; else FIGHTFRONT_DATA; else the
// current directory when it holds "pal" (a DOS-style game folder); else the
// user's own pack in $XDG_DATA_HOME/fightfront (%APPDATA%\fightfront\data on
// Windows); else the pack installed beside the program (../share/fightfront
// from it, or data beside it in a build folder and in the Windows zip;
// under Node, the web build's pack beside the script's folder). Found
// nowhere: the places tried, exit code 4.
DataFolder find_data_dir(const Options& opt) {
  if (!opt.data_dir.empty()) return {opt.data_dir, "given with --data"};
  const char* env = std::getenv("FIGHTFRONT_DATA");
  if (env != nullptr && env[0] != '\0') {
    if (!platform::is_directory(env)) {
      std::fprintf(stderr, "fightfront: FIGHTFRONT_DATA=%s: %s\n", env, std::strerror(errno));
      std::exit(4);
    }
    return {env, "found through FIGHTFRONT_DATA"};
  }
  if (holds_palette("")) return {"", "the current directory, which holds pal"};

  std::vector<std::string> tried = {"the current directory, " + common::full_path(".")};
  if constexpr (!kPage) {  // the page writes the pack into the current directory
    std::vector<DataFolder> places;
    if (const std::string user = platform::data_folder("fightfront"); !user.empty())
      places.push_back({user, "the user's own pack"});
    const std::string bin = platform::program_folder();
    if (!bin.empty()) {
      for (const auto& [beside, origin] : kPacksBesideProgram)
        if (std::string_view(beside) != "")  // none installed beside the Windows zip's programs
          places.push_back({common::normal_path(bin + "/" + beside), origin});
    }
    for (const DataFolder& p : places) {
      if (holds_palette(p.dir)) return p;
      tried.push_back(p.dir);
    }
  }
  std::fprintf(stderr, "fightfront: no data pack found: none of these folders holds the palette file \"pal\":\n");
  for (const std::string& t : tried) std::fprintf(stderr, "  %s\n", t.c_str());
  std::fprintf(stderr, "Give the folder of a data pack with --data DIR or FIGHTFRONT_DATA.\n");
  std::exit(4);
}

// Results are written in the current directory: before the title appears,
// make sure a file can be created there (exit code 5 if not), instead of
// failing after a whole set-up.
void check_results_dir() {
  std::string name;
  std::FILE* f = common::create_temporary("", name);
  if (f == nullptr) {
    const int error = errno;
    std::fprintf(stderr, "fightfront: cannot create files in the current directory %s: %s\n",
                 common::full_path(".").c_str(), std::strerror(error));
    std::exit(5);
  }
  std::fclose(f);
  platform::remove_file(name);
}

// The results written at the end of the run, tried now as they will be
// written (a temporary file made beside each, then removed), so that a
// state file in a missing or read-only folder, or a state file or
// "Contest.dat" that is a directory, pipe or device, is found before the
// title (exit code 5) and not after the players finished a set-up.
void check_result_targets(const std::string& state) {
  common::OnePieceFile trial;
  if (!trial.open(state)) {
    std::fprintf(stderr, "fightfront: cannot write the state file %s: %s\n", state.c_str(), common::error_text(errno));
    std::exit(5);
  }
  trial.abandon();
  if (!trial.open(kContestFile)) {
    std::fprintf(stderr, "fightfront: %s: cannot write the contest file: %s\n", common::full_path(kContestFile).c_str(),
                 common::error_text(errno));
    std::exit(5);
  }
  trial.abandon();
}

}  // namespace

std::string data_search(const Options& opt) { return find_data_dir(opt).dir; }

host::HostConfig host_settings(const Options& opt) {
  host::HostConfig config;
  config.video = opt.video == Options::Video::Window     ? host::HostConfig::Video::Window
                 : opt.video == Options::Video::Headless ? host::HostConfig::Video::Headless
                                                         : host::HostConfig::Video::Default;
  add_host_settings(config);
  return config;
}

void start_machine(const Options& opt) {
  // Before anything that may take long or write: a signal from here on ends
  // the run as a quit does.
  host::install_signal_handlers();
  if (!opt.data_dir.empty() && !platform::is_directory(opt.data_dir)) {
    std::fprintf(stderr, "fightfront: --data %s: %s\n", opt.data_dir.c_str(), std::strerror(errno));
    std::exit(64);
  }

  ScriptSeed script_seed;
  if (!kPage && !opt.input.empty()) {
    emu::InputSchedule script;
    std::string error;
    if (!load_script(opt.input, script, error, &script_seed)) {
      std::fprintf(stderr, "fightfront: %s\n", error.c_str());
      std::exit(64);
    }
    emu::schedule_input(std::move(script));
  }
  const DataFolder data = find_data_dir(opt);
  emu::set_data_dir(data.dir, data.origin);
  check_results_dir();
  const std::string state = common::full_path(opt.state);
  check_result_targets(state);
  // The seed: --seed, else the script's seed line, else the calendar time.
  emu::set_startup_seed(opt.have_seed || script_seed.given, opt.have_seed ? opt.seed : script_seed.value);
  if (!kPage && !opt.record.empty()) {
    // Taken once here, so that the recording names the seed the run uses.
    const uint32_t seed = emu::startup_seed();
    emu::set_startup_seed(true, seed);
    record_path = common::full_path(opt.record);
    if (!record_open(record_path, seed)) {
      std::fprintf(stderr, "fightfront: cannot create the record file %s: %s\n", record_path.c_str(),
                   common::error_text(errno));
      std::exit(5);
    }
    emu::set_byte_hook(record_byte);
    emu::set_exit_hook(close_recording);
  }

  host::open(host_settings(opt));
  emu::attach_host({host::service, host::is_window, host::close});
  emu::set_end_hook(print_end_line);

  emu::MachineConfig config;
  config.virtual_clock =
      opt.clock == Options::Clock::Virtual || (opt.clock == Options::Clock::Default && !opt.input.empty());
  config.heap_limit = opt.memory_kb * 1024;
  config.state = state;
  config.have_max_ticks = opt.have_max_ticks;
  config.max_ticks = opt.max_ticks;
  if (!kPage && !opt.input.empty()) config.input_script = common::full_path(opt.input);
  emu::boot(config);
}

}  // namespace app
