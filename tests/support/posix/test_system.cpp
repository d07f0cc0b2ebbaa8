/*
 * Adapts POSIX environment and resource-usage calls for tests.
 */
#include "test_system.h"

#include <sys/resource.h>

#include <cstdlib>

namespace fftest {

void set_env(const char* name, const char* value) {
  // An empty value still sets the variable.
  if (value != nullptr)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

long peak_memory_kib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux already reports this in KiB.
  return usage.ru_maxrss;
}

}  // namespace fftest
