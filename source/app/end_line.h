// The line a window run ends with on standard error: what was handed off
// and where, for the person who played (a headless run prints none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

// The line for a run that ended with `code`, leaving `state` (the state
// file's bytes) at `state_path`; `contest_text` is the content of
// "Contest.dat" at `contest_path` after a contest (ignored otherwise):
//   fightfront: single play, 3 fighters, level 5: set-up in /home/ana/screen.vga (exit 0)
//   fightfront: quit
std::string end_line(int code, const uint8_t* state, size_t size, const std::string& state_path,
                     const std::string& contest_path, const std::string& contest_text);

// The machine's end hook: prints the line when the run was in a window.
void print_end_line(int code);

}  // namespace app
