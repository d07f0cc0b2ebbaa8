// fightfront-record as a function: its main, and the web page's module,
// which runs it on the state file a hand-off left in the module's memory
// file system (beside the front end and the match preview).
#pragma once

namespace record {

// The program on its command line (argv[0] its name): prints the match
// set-up and returns the exit code; ends the process (std::exit) on a file
// it refuses, with the exit codes its usage lists.
int Main(int argc, char** argv);

}  // namespace record
