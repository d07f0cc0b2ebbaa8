// Bringing the emulated PC up for a run of fightfront from its command line.
#pragma once

#include "options.h"

namespace app {

// Schedules the input script (exit 64 on an error), finds the data
// directory (exit 4), checks that results can be written in the current
// directory and opens the recording (exit 5), opens the host and attaches
// it, and boots the machine. Result paths are made absolute, so that every
// message naming one gives its full path. Exits on failure.
void start_machine(const Options& opt);

}  // namespace app
