// Headless: no display, no host keyboard. Waiting is a plain sleep, cut
// short by a signal.
#include <time.h>

#include "host_internal.h"

namespace host::internal {

void headless_service(uint32_t wait_ms) {
#if defined(__EMSCRIPTEN__)
  return;  // the program yields instead (machine/clock.cpp)
#endif
  if (wait_ms == 0 || signal_pending()) return;
  timespec ts{static_cast<time_t>(wait_ms / 1000), static_cast<long>(wait_ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);  // EINTR on a signal: return early
}

}  // namespace host::internal
