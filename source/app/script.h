// Input scripts: one event line per tick, replayed through the keyboard.
#pragma once

#include <string>

#include "machine.h"

namespace app {

// Parses a whole script into the keyboard bytes and snapshots it schedules.
// On an error returns false with `script` empty and `error` set to
// "FILE:LINE: what is wrong".
bool parse_script(const std::string& text, const std::string& file_name, emu::InputSchedule& script,
                  std::string& error);
// The same from a file, read a piece at a time.
bool load_script(const std::string& path, emu::InputSchedule& script, std::string& error);

}  // namespace app
