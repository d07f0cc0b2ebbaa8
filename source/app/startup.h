// Bringing the emulated PC up for a run of fightfront from its command line.
#pragma once

#include "options.h"

namespace app {

// Changes to --data, schedules the input script (exit 64 on an error),
// opens the recording (exit 5), opens the host and attaches it, and boots
// the machine. Exits on failure.
void start_machine(const Options& opt);

}  // namespace app
