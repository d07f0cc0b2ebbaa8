#include "test_system.h"

// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cstdlib>
#include <ctime>

namespace fftest {

void set_env(const char* name, const char* value) {
  ::_putenv_s(name, value != nullptr ? value : "");
  if (value == nullptr) ::SetEnvironmentVariableA(name, nullptr);
  ::_tzset();  // the C library reads TZ again
}

long peak_memory_kib() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace fftest
