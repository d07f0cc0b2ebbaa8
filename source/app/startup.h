// Bringing the emulated PC up for a run of fightfront from its command line.
#pragma once

#include <string>

#include "host.h"
#include "options.h"

namespace app {

// Where the data files are read, and how that folder was chosen (for the
// messages on data files: "given with --data", "found through
// FIGHTFRONT_DATA", ...).
struct DataFolder {
  std::string dir;  // empty: the current directory
  std::string origin;
};
// The data folder as start_machine finds it: --data, else FIGHTFRONT_DATA,
// the current directory when it holds "pal" (a regular file), the user's own
// pack, the pack installed beside the program. Found nowhere: the places
// tried on standard error, exit code 4. For the tools that read the pack as
// the program does: data_search gives the folder, data_folder also how it
// was chosen.
std::string data_search(const Options& opt);
DataFolder data_folder(const Options& opt);

// The host's configuration from the command line and the settings file in
// force (after apply_settings): the window's size, scaling and full screen,
// the key bindings and the pads.
host::HostConfig host_settings(const Options& opt);

// Schedules the input script (exit 64 on an error), finds the data
// directory (exit 4), checks that results can be written in the current
// directory, that the state file and "Contest.dat" can be written, and opens
// the recording (exit 5), opens the host and attaches
// it, and boots the machine. Result paths are made absolute, so that every
// message naming one gives its full path. Exits on failure.
void start_machine(const Options& opt);

}  // namespace app
