// Headless: no display, no host keyboard. Waiting is a plain sleep, cut
// short by a signal.
#include <chrono>

#include "clock.h"
#include "host_internal.h"

namespace host::internal {

void headless_service(uint32_t wait_ms) {
#if defined(__EMSCRIPTEN__)
  return;  // the program yields instead (machine/clock.cpp)
#endif
  if (wait_ms == 0 || signal_pending()) return;
  platform::sleep_for(std::chrono::milliseconds(wait_ms));  // cut short by a signal
}

}  // namespace host::internal
