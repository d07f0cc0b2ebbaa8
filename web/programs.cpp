// The page's module holds three programs: the front end (its main), and
// the two the page runs on the state file that a hand-off left in the
// module's memory file system: fightfront-record, whose JSON the page's
// panel shows, and fightfront-preview, which shows the set-up on the
// canvas. The page calls them in a new instance of the module, each with
// an argument list as main gets it (web/page/round.js, callProgram).
#include <emscripten.h>

#include <cstdlib>

#include "preview.h"
#include "record_program.h"

// Returns its exit code; ends the instance (exit) only on a file it refuses.
extern "C" EMSCRIPTEN_KEEPALIVE int fightfront_record(int argc, char** argv) { return record::Main(argc, argv); }

// Ends the instance with its exit code, as a key, the pause or leaving the
// page ends it.
extern "C" EMSCRIPTEN_KEEPALIVE void fightfront_preview(int argc, char** argv) { std::exit(preview::Main(argc, argv)); }
