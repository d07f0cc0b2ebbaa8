// Bringing the emulated PC up for a run of fightfront from its command line.
#pragma once

#include <string>

#include "host.h"
#include "options.h"

namespace app {

// The data folder as start_machine finds it, for the tools that read the
// pack as the program does: --data, else FIGHTFRONT_DATA, the current
// directory when it holds "pal" (a regular file), the user's own pack, the
// pack installed beside the program. Found nowhere: the places tried on
// standard error, exit code 4.
std::string data_search(const Options& opt);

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
