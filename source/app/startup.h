// Bringing the emulated PC up for a run of fightfront from its command line.
#pragma once

#include <string>

#include "options.h"

namespace app {

// Where the data files are read: --data; else FIGHTFRONT_DATA; else the
// current directory when it holds "pal" (a DOS-style game folder: "" is
// returned); else the user's own pack in $XDG_DATA_HOME/fightfront; else the
// pack installed beside the running program (../share/fightfront from it,
// or data beside it in a build folder). Found nowhere: the places tried on
// standard error, exit code 4.
std::string find_data_dir(const Options& opt);

// Schedules the input script (exit 64 on an error), finds the data
// directory (exit 4), checks that results can be written in the current
// directory and opens the recording (exit 5), opens the host and attaches
// it, and boots the machine. Result paths are made absolute, so that every
// message naming one gives its full path. Exits on failure.
void start_machine(const Options& opt);

}  // namespace app
