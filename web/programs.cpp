// The page's module holds three programs: the front end (its main), and
// the two the page runs on the state file that a hand-off left in the
// module's memory file system: fightfront-record, whose JSON the page's
// panel shows, and fightfront-preview, which shows the set-up on the
// canvas. The page calls them in a new instance of the module, each with
// an argument list as main gets it (web/page/round.js, callProgram).
#include <emscripten.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "preview.h"
#include "record_program.h"

// Returns its exit code; ends the instance (exit) only on a file it refuses.
extern "C" EMSCRIPTEN_KEEPALIVE int fightfront_record(int argc, char** argv) { return record::Main(argc, argv); }

// Ends the instance with its exit code, as a key, the pause or leaving the
// page ends it.
extern "C" EMSCRIPTEN_KEEPALIVE void fightfront_preview(int argc, char** argv) { std::exit(preview::Main(argc, argv)); }

// No message of the page's module formats a floating-point number (each
// format is the program's own, checked as printf's), so the C library's
// vsnprintf and vfprintf, under every printf of the module, go to the
// integer-only forms of emscripten's C library (-Wl,--wrap in
// web/CMakeLists.txt): that leaves its float formatting (4 KB of
// WebAssembly) out of the module.
extern "C" int vsniprintf(char* out, size_t size, const char* format, va_list args);
extern "C" int vfiprintf(std::FILE* out, const char* format, va_list args);
extern "C" int __wrap_vsnprintf(char* out, size_t size, const char* format, va_list args) {
  return vsniprintf(out, size, format, args);
}
extern "C" int __wrap_vfprintf(std::FILE* out, const char* format, va_list args) {
  return vfiprintf(out, format, args);
}
