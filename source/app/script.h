// Input scripts: one event line per tick, replayed through the keyboard.
#pragma once

#include <cstdint>
#include <string>

#include "machine.h"

namespace app {

// The seed a script's "seed N" line gives (N 0..65535), when it has one.
struct ScriptSeed {
  bool given = false;
  uint32_t value = 0;
};

// Parses a whole script into the keyboard bytes and snapshots it schedules.
// On an error returns false with `script` empty and `error` set to
// "FILE:LINE: what is wrong". A "seed N" line may come once, before the
// first event line; `seed` (when not null) receives it.
bool parse_script(const std::string& text, const std::string& file_name, emu::InputSchedule& script, std::string& error,
                  ScriptSeed* seed = nullptr);
// The same from a file, read a piece at a time, with the snapshots' files
// checked against the current directory: a file of that name, or a symbolic
// link in a folder's place on the way, is an error on the snapshot's line.
bool load_script(const std::string& path, emu::InputSchedule& script, std::string& error, ScriptSeed* seed = nullptr);

}  // namespace app
