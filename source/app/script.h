// Input scripts: one event line per tick, replayed through the keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct ScriptItem {
  int32_t tick = 0;
  enum class Kind { Byte, Snapshot } kind = Kind::Byte;
  uint8_t byte = 0;
  std::string path;  // Snapshot
};

// The seed a script's "seed N" line gives (N 0..65535), when it has one.
struct ScriptSeed {
  bool given = false;
  uint32_t value = 0;
};

// Parses a whole script. On an error returns false with `error` set to
// "FILE:LINE: what is wrong". A "seed N" line may come once, before the
// first event line; `seed` (when not null) receives it.
bool parse_script(const std::string& text, const std::string& file_name,
                  std::vector<ScriptItem>& items, std::string& error, ScriptSeed* seed = nullptr);
bool load_script(const std::string& path, std::vector<ScriptItem>& items, std::string& error,
                 ScriptSeed* seed = nullptr);

}  // namespace app
