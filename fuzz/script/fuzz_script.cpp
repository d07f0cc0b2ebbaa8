// Any bytes as an input script: no crash, no read or write out of bounds,
// and what the reader says holds: an accepted script has ticks that never go
// back, its seed is 0..65535, and written out again (the seed line, then raw
// bytes) it reads back the same; a refused one names the file and a line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<app::ScriptItem> items;
  std::string error;
  app::ScriptSeed seed;
  if (!app::parse_script(text, "fuzz.txt", items, error, &seed)) {
    if (error.rfind("fuzz.txt:", 0) != 0 || !items.empty()) std::abort();
    size_t i = 9;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
    if (i == 9 || error.compare(i, 2, ": ") != 0) std::abort();
    return 0;
  }
  if (!error.empty() || seed.value > 65535 || (!seed.given && seed.value != 0)) std::abort();

  std::string again = seed.given ? "seed " + std::to_string(seed.value) + "\n" : "";
  int32_t last = 0;
  for (const app::ScriptItem& item : items) {
    if (item.tick < last) std::abort();
    last = item.tick;
    char buf[32];
    if (item.kind == app::ScriptItem::Kind::Byte) {
      std::snprintf(buf, sizeof buf, "%d 0x%02X\n", item.tick, item.byte);
      again += buf;
    } else {
      if (item.path.empty() || item.path.find_first_of(" \t\n#") != std::string::npos) std::abort();
      std::snprintf(buf, sizeof buf, "%d snap ", item.tick);
      again += buf + item.path + "\n";
    }
  }
  std::vector<app::ScriptItem> reread;
  app::ScriptSeed reseed;
  if (!app::parse_script(again, "again.txt", reread, error, &reseed) || reread.size() != items.size() ||
      reseed.given != seed.given || reseed.value != seed.value)
    std::abort();
  for (size_t i = 0; i < items.size(); ++i)
    if (reread[i].tick != items[i].tick || reread[i].kind != items[i].kind || reread[i].byte != items[i].byte ||
        reread[i].path != items[i].path)
      std::abort();
  return 0;
}
