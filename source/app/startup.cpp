#include "startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "end_line.h"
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

// At exit, before the state file: the recording closed and renamed.
int close_recording(int code) {
  if (!record_close()) {
    std::fprintf(stderr, "fightfront: cannot write the record file %s: %s\n", record_path.c_str(),
                 common::error_text(errno));
    return 5;
  }
  return code;
}

host::HostConfig host_config(const Options& opt) {
  host::HostConfig config;
  config.video = opt.video == Options::Video::Window     ? host::HostConfig::Video::Window
                 : opt.video == Options::Video::Headless ? host::HostConfig::Video::Headless
                                                         : host::HostConfig::Video::Default;
  config.scale = opt.scale;
  config.fullscreen = opt.fullscreen;
  add_host_settings(config);
  return config;
}

// True for a directory; else errno says why not.
bool is_directory(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

bool holds_palette(const std::string& dir) { return !emu::dos_find(dir, "pal").empty(); }

// The folder of the running program, empty when it cannot be found.
std::filesystem::path program_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe.parent_path();
}

}  // namespace

// Where the data files are read: --data; else FIGHTFRONT_DATA; else the
// current directory when it holds "pal" (a DOS-style game folder); else the
// user's own pack in $XDG_DATA_HOME/fightfront; else the pack installed
// beside the program (../share/fightfront from it, or data beside it in a
// build folder). Found nowhere: the places tried, exit code 4.
std::string find_data_dir(const Options& opt) {
  if (!opt.data_dir.empty()) return opt.data_dir;
  const char* env = std::getenv("FIGHTFRONT_DATA");
  if (env != nullptr && env[0] != '\0') {
    if (!is_directory(env)) {
      std::fprintf(stderr, "fightfront: FIGHTFRONT_DATA=%s: %s\n", env, std::strerror(errno));
      std::exit(4);
    }
    return env;
  }
  if (holds_palette("")) return "";

  std::vector<std::string> tried = {"the current directory, " + common::full_path(".")};
  std::vector<std::filesystem::path> places;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg != nullptr && xdg[0] == '/')
    places.push_back(std::filesystem::path(xdg) / "fightfront");
  else if (home != nullptr && home[0] != '\0')
    places.push_back(std::filesystem::path(home) / ".local/share/fightfront");
  const std::filesystem::path bin = program_dir();
  if (!bin.empty()) {
    places.push_back((bin / "../share/fightfront").lexically_normal());
    places.push_back(bin / "data");
  }
  for (const std::filesystem::path& p : places) {
    if (holds_palette(p.string())) return p.string();
    tried.push_back(p.string());
  }
  std::fprintf(stderr, "fightfront: no data pack found: none of these folders holds the palette file \"pal\":\n");
  for (const std::string& t : tried) std::fprintf(stderr, "  %s\n", t.c_str());
  std::fprintf(stderr, "Give the folder of a data pack with --data DIR or FIGHTFRONT_DATA.\n");
  std::exit(4);
}

namespace {

// Results are written in the current directory: before the title appears,
// make sure a file can be created there (exit code 5 if not), instead of
// failing after a whole set-up.
void check_results_dir() {
  char name[] = ".fightfront-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) {
    const int error = errno;
    std::fprintf(stderr, "fightfront: cannot create files in the current directory %s: %s\n",
                 common::full_path(".").c_str(), std::strerror(error));
    std::exit(5);
  }
  ::close(fd);
  ::unlink(name);
}

}  // namespace

void start_machine(const Options& opt) {
  // Before anything that may take long or write: a signal from here on ends
  // the run as a quit does.
  host::install_signal_handlers();
  if (!opt.data_dir.empty() && !is_directory(opt.data_dir)) {
    std::fprintf(stderr, "fightfront: --data %s: %s\n", opt.data_dir.c_str(), std::strerror(errno));
    std::exit(64);
  }

  ScriptSeed script_seed;
  if (!opt.input.empty()) {
    emu::InputSchedule script;
    std::string error;
    if (!load_script(opt.input, script, error, &script_seed)) {
      std::fprintf(stderr, "fightfront: %s\n", error.c_str());
      std::exit(64);
    }
    // Snapshots are results: named by their full path in every message.
    for (std::string& path : script.snapshots) path = common::full_path(path);
    emu::schedule_input(std::move(script));
  }
  emu::set_data_dir(find_data_dir(opt));
  check_results_dir();
  // The seed: --seed, else the script's seed line, else the calendar time.
  emu::set_startup_seed(opt.have_seed || script_seed.given, opt.have_seed ? opt.seed : script_seed.value);
  if (!opt.record.empty()) {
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

  host::open(host_config(opt));
  emu::attach_host({host::service, host::is_window, host::close});
  emu::set_end_hook(print_end_line);

  emu::MachineConfig config;
  config.virtual_clock =
      opt.clock == Options::Clock::Virtual || (opt.clock == Options::Clock::Default && !opt.input.empty());
  config.heap_limit = opt.memory_kb * 1024;
  config.state = common::full_path(opt.state);
  config.have_max_ticks = opt.have_max_ticks;
  config.max_ticks = opt.max_ticks;
  emu::boot(config);
}

}  // namespace app
