// The monotonic clock, sleeping, and the calendar in local time.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace platform {

// The clock waits are measured on: monotonic (never goes back, does not
// follow changes of the calendar time), nanosecond resolution or better.
using Clock = std::chrono::steady_clock;

// Sleeps for `duration` (nothing when it is zero or negative). A signal that
// arrives meanwhile (a quit request, signals.h) cuts the sleep short: false
// then, true when the whole time has passed.
bool sleep_for(Clock::duration duration);
// Sleeps until `when` on Clock, cut short by a signal as sleep_for is; true
// when Clock::now() has reached `when`.
bool sleep_until(Clock::time_point when);

// `calendar_seconds` (seconds since 1970-01-01 00:00 UTC, as std::time
// gives them) broken down in the user's time zone; false when it cannot be.
bool local_time(std::int64_t calendar_seconds, std::tm& out);

}  // namespace platform
