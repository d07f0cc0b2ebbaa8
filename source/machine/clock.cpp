// The BIOS tick clock: 1193182 / 65536 ticks a second since start, from real
// time or virtual. Every read is a service point: due input reaches the
// keyboard, the host is serviced, --max-ticks and quit requests are acted on.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "clock.h"
#include "machine.h"
#include "machine_internal.h"

namespace emu {

namespace {

using SteadyClock = platform::Clock;  // the one the platform's sleeps are measured on

bool virtual_ = true;
int64_t virtual_reads_ = 0;  // reads so far; time = reads / kVirtualReadsPerTick
SteadyClock::time_point start_;
int32_t last_tick_ = 0;
int same_tick_reads_ = 0;
int32_t input_ran_out_ = -1;  // virtual clock: the tick at which the input script ran out; -1 not yet
void (*tick_hook_)(int32_t) = nullptr;

// A caller may read the same tick this often before it is put to sleep
// until the next one: as many reads as the virtual clock gives a tick, so
// short bursts of reads inside a frame cost no sleep.
constexpr int kReadsBeforeSleep = kVirtualReadsPerTick;

int64_t elapsed_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start_).count();
}

int32_t real_tick() { return static_cast<int32_t>(elapsed_us() * 1193182 / 65536000000LL); }

// Microseconds from start at which `tick` begins.
int64_t tick_start_us(int32_t tick) { return (static_cast<int64_t>(tick) * 65536000000LL + 1193181) / 1193182; }

void sleep_until_tick(int32_t tick) {
  for (;;) {
    const int64_t left = tick_start_us(tick) - elapsed_us();
    if (left <= 0) return;
    const uint32_t ms = static_cast<uint32_t>((left + 999) / 1000);
#if defined(__EMSCRIPTEN__)
    // The browser cannot block: the host is told how long the program will
    // wait (it shows a picture it held back) but does not wait itself; the
    // program yields to the page, whose events and timers run meanwhile,
    // and the host then takes what arrived. This wait (and the console's,
    // which reads the clock) is the only place that yields, so only the
    // calls on the way here are made resumable.
    internal::host_service(ms);
    emscripten_sleep(ms);
    internal::host_service(0);
#else
    if (internal::host_attached()) {
      internal::host_service(ms);
    } else {
      platform::sleep_until(start_ + std::chrono::microseconds(tick_start_us(tick)));
    }
#endif
    internal::check_quit();
  }
}

#if defined(__EMSCRIPTEN__)
// The virtual clock never waits, so a long run would never give the page or
// Node a turn: now and then (every 1,024 reads, once 50 ms of real time
// passed since the last) it yields all the same, so that a quit request
// (under Node, a signal) reaches the next service point. A yield costs
// about a millisecond; what the run does is unchanged.
void yield_now_and_then() {
  constexpr int64_t kReadsBetweenLooks = 1024;
  constexpr auto kBetweenYields = std::chrono::milliseconds(50);
  static SteadyClock::time_point last_yield = SteadyClock::now();
  if (virtual_reads_ % kReadsBetweenLooks != 0 || SteadyClock::now() - last_yield < kBetweenYields) return;
  emscripten_sleep(0);
  last_yield = SteadyClock::now();
}
#endif

// Virtual clock: nothing can type once the script has run out, so a screen
// waiting for a key would spin for ever. An hour of DOS time later the run
// stops as --max-ticks stops it.
void stop_when_input_long_gone(int32_t t) {
  if (!internal::input_ran_out()) {
    input_ran_out_ = -1;  // none yet, or more was scheduled
    return;
  }
  if (input_ran_out_ < 0) input_ran_out_ = t;
  if (t - input_ran_out_ < kTicksAfterInput) return;
  const std::string& script = config().input_script;
  std::fprintf(stderr,
               "fightfront: %s%sthe input ran out at tick %d and the run had not ended %d ticks later: stopped at "
               "tick %d (exit code 6)\n",
               script.c_str(), script.empty() ? "" : ": ", static_cast<int>(input_ran_out_),
               static_cast<int>(kTicksAfterInput), static_cast<int>(t));
  exit(6);
}

}  // namespace

int32_t clock() {
  int32_t t;
  if (virtual_) {
    t = static_cast<int32_t>(virtual_reads_ / kVirtualReadsPerTick);
    ++virtual_reads_;
#if defined(__EMSCRIPTEN__)
    yield_now_and_then();
#endif
  } else {
    t = real_tick();
    if (t <= last_tick_) {
      t = last_tick_;
      if (++same_tick_reads_ >= kReadsBeforeSleep) {
        sleep_until_tick(last_tick_ + 1);
        t = real_tick();
      }
    }
  }
  if (t != last_tick_) same_tick_reads_ = 0;
  while (last_tick_ < t) {
    ++last_tick_;
    if (tick_hook_) tick_hook_(last_tick_);
  }
  internal::host_service(0);
  internal::deliver_due_input(t);
  internal::check_quit();
  const MachineConfig& c = config();
  if (c.have_max_ticks && t >= c.max_ticks) exit(6);
  if (virtual_) stop_when_input_long_gone(t);
  return t;
}

bool virtual_clock() { return virtual_; }

int64_t calendar_time() { return static_cast<int64_t>(std::time(nullptr)); }

void set_tick_hook(void (*hook)(int32_t)) { tick_hook_ = hook; }

namespace internal {

int32_t last_tick() { return last_tick_; }

void clock_start(bool virtual_clock) {
  virtual_ = virtual_clock;
  virtual_reads_ = 0;
  start_ = SteadyClock::now();
  last_tick_ = 0;
  same_tick_reads_ = 0;
  input_ran_out_ = -1;
}

void clock_reset(bool virtual_clock) {
  clock_start(virtual_clock);
  tick_hook_ = nullptr;
}

}  // namespace internal
}  // namespace emu
