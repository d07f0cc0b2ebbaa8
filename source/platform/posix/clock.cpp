#include "clock.h"

#include <time.h>

namespace platform {

bool sleep_for(Clock::duration duration) {
  if (duration <= Clock::duration::zero()) return true;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
  const timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  // Not resumed after a signal (EINTR), whatever SA_RESTART says: that is
  // what cuts a wait short on a quit request.
  return ::nanosleep(&ts, nullptr) == 0;
}

bool local_time(std::int64_t calendar_seconds, std::tm& out) {
  const time_t t = static_cast<time_t>(calendar_seconds);
  return ::localtime_r(&t, &out) != nullptr;
}

}  // namespace platform
