// The command line of fightfront.
#pragma once

#include <cstdint>
#include <string>

#include "setting_table.h"

namespace app {

struct Options {
  std::string data_dir;
  enum class Video { Default, Window, Headless } video = Video::Default;
  GivenSettings settings;  // the settings' own options (--scale, --fullscreen, --no-sound, ...)
  std::string input;
  std::string record;
  enum class Clock { Default, Real, Virtual } clock = Clock::Default;
  bool have_seed = false;
  uint32_t seed = 0;
  std::string state = "screen.vga";
  uint64_t memory_kb = 0;  // 0: no limit
  bool have_max_ticks = false;
  int32_t max_ticks = 0;
  std::string config;  // --config: the settings file instead of the user's
  bool print_config = false;
};

// Parses the command line into `opt`. Returns -1 to go on, or an exit code
// (0 after --help or --version, 5 when their text could not be written, 64
// after an error, reported on stderr).
int parse_command_line(int argc, char** argv, Options& opt);

// After a text that is the result (--help, --version, --print-config): 0
// when it reached standard output, else 5 with a message, since a full disk
// or a closed pipe would otherwise pass for success.
int stdout_result();

}  // namespace app
