// Input scripts: one event line per tick, replayed through the keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace emu {

struct ScriptItem {
  int32_t tick = 0;
  enum class Kind { Byte, Snapshot } kind = Kind::Byte;
  uint8_t byte = 0;
  std::string path;  // Snapshot
};

// Parses a whole script. On an error returns false with `error` set to
// "FILE:LINE: what is wrong".
bool parse_script(const std::string& text, const std::string& file_name,
                  std::vector<ScriptItem>& items, std::string& error);
bool load_script(const std::string& path, std::vector<ScriptItem>& items, std::string& error);

// Key names of the script language and the set-1 make codes they stand for
// (grey keys with their E0h prefix).
struct KeyName {
  const char* name;
  uint8_t make;
  bool extended;
};
const KeyName* find_key_name(const std::string& name);

// --record: every keyboard byte the run receives, with its tick.
bool record_open(const std::string& path);
void record_byte(int32_t tick, uint8_t byte);
bool record_close();  // flushes; false when the file could not be written

}  // namespace emu
