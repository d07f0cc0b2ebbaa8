// Sleeps on Windows: a waitable timer of high resolution (Windows 10 1803
// and later; elsewhere an ordinary one with the system's timer at 1 ms),
// waited on together with the event a quit request sets.
#include "clock.h"

#include <ctime>

#include "system.h"

namespace platform {

namespace {

// The calling thread's timer; nullptr when none could be made.
HANDLE timer() {
  thread_local HANDLE made = [] {
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
    constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif
    HANDLE t = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (t == nullptr) {
      // The ordinary timer follows the system's timer, 15.6 ms unless asked.
      static const bool fine = ::timeBeginPeriod(1) == TIMERR_NOERROR;
      (void)fine;
      t = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    return t;
  }();
  return made;
}

}  // namespace

bool sleep_for(Clock::duration duration) {
  if (duration <= Clock::duration::zero()) return true;
  // In 100 ns units, negative: a time from now; at least one unit.
  const auto units = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(duration);
  LARGE_INTEGER due;
  due.QuadPart = -(units.count() > 0 ? units.count() : 1);
  const HANDLE t = timer();
  const HANDLE quit = windows::quit_event();
  if (t == nullptr || !::SetWaitableTimer(t, &due, 0, nullptr, nullptr, FALSE)) {
    // No timer: whole milliseconds, rounded up.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return ::WaitForSingleObject(quit, static_cast<DWORD>(ms)) != WAIT_OBJECT_0;
  }
  const HANDLE both[2] = {t, quit};
  const DWORD woke = ::WaitForMultipleObjects(2, both, FALSE, INFINITE);
  if (woke == WAIT_OBJECT_0) return true;
  ::CancelWaitableTimer(t);
  return false;
}

bool local_time(std::int64_t calendar_seconds, std::tm& out) {
  const __time64_t t = calendar_seconds;
  return ::_localtime64_s(&out, &t) == 0;
}

}  // namespace platform
