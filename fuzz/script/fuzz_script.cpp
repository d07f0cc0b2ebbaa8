// Any bytes as an input script: no crash, no read or write out of bounds,
// and what the reader says holds: an accepted script has ticks that never go
// back, counts that match its bytes and snapshots, snapshot files below the
// current directory, its seed is 0..65535, and written out again (the seed
// line, then raw bytes) it reads back the same; a refused one names the
// file and a line and schedules nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  emu::InputSchedule script;
  std::string error;
  app::ScriptSeed seed;
  if (!app::parse_script(text, "fuzz.txt", script, error, &seed)) {
    if (error.rfind("fuzz.txt:", 0) != 0 || !script.events.empty() || !script.bytes.empty() ||
        !script.snapshots.empty())
      std::abort();
    size_t i = 9;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
    if (i == 9 || error.compare(i, 2, ": ") != 0) std::abort();
    return 0;
  }
  if (!error.empty() || seed.value > 65535 || (!seed.given && seed.value != 0)) std::abort();

  std::string again = seed.given ? "seed " + std::to_string(seed.value) + "\n" : "";
  int32_t last = 0;
  size_t byte = 0, snapshot = 0;
  for (const emu::InputSchedule::Event& e : script.events) {
    if (e.tick < last || e.count == 0) std::abort();
    last = e.tick;
    char buf[32];
    if (e.count == emu::InputSchedule::kSnapshot) {
      if (snapshot >= script.snapshots.size()) std::abort();
      const std::string& path = script.snapshots[snapshot++];
      if (path.empty() || path[0] == '/' || path.find_first_of(" \t\n#") != std::string::npos || path == ".." ||
          path.rfind("../", 0) == 0 || path.find("/../") != std::string::npos ||
          (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0))
        std::abort();
      std::snprintf(buf, sizeof buf, "%d snap ", e.tick);
      again += buf + path + "\n";
      continue;
    }
    for (uint32_t k = 0; k < e.count; ++k) {
      if (byte >= script.bytes.size()) std::abort();
      std::snprintf(buf, sizeof buf, "%d 0x%02X\n", e.tick, script.bytes[byte++]);
      again += buf;
    }
  }
  if (byte != script.bytes.size() || snapshot != script.snapshots.size()) std::abort();
  emu::InputSchedule reread;
  app::ScriptSeed reseed;
  if (!app::parse_script(again, "again.txt", reread, error, &reseed) || reread.bytes != script.bytes ||
      reread.snapshots != script.snapshots || reread.events.size() != script.events.size() ||
      reseed.given != seed.given || reseed.value != seed.value)
    std::abort();
  for (size_t i = 0; i < script.events.size(); ++i)
    if (reread.events[i].tick != script.events[i].tick || reread.events[i].count != script.events[i].count)
      std::abort();
  return 0;
}
