// What the unit tests need of the system they run on beyond standard C++:
// the environment and the process's memory. One source file per system
// (posix/, windows/), as the platform layer has.
#pragma once

namespace fftest {

// Sets the environment variable `name` to `value`; nullptr removes it.
void set_env(const char* name, const char* value);

// The most memory this process has held so far, in KiB (its peak resident
// set; on Windows its peak working set).
long peak_memory_kib();

}  // namespace fftest
