// --record: every keyboard byte the run receives, with its tick, written as
// an input script that replays the run: its first line is the run's seed.
#pragma once

#include <cstdint>
#include <string>

namespace app {

bool record_open(const std::string& path, uint32_t seed);
void record_byte(int32_t tick, uint8_t byte);
bool record_close();  // flushes; false when the file could not be written

}  // namespace app
