// The clock: sleeps that last as long as asked unless a signal cuts them
// short, the calendar in local time, and random bytes.
#include "clock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "random.h"

namespace {

using namespace std::chrono_literals;
using platform::Clock;

TEST(Clock, SleepsReturnNotBeforeTheirTime) {
  for (const Clock::duration wait : {Clock::duration(0ms), Clock::duration(3ms), Clock::duration(20ms)}) {
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(platform::sleep_until(start + wait));
    EXPECT_GE(Clock::now(), start + wait);
    const Clock::time_point again = Clock::now();
    EXPECT_TRUE(platform::sleep_for(wait));
    EXPECT_GE(Clock::now(), again + wait);
  }
  EXPECT_TRUE(platform::sleep_for(-5ms));  // the past: at once
  EXPECT_TRUE(platform::sleep_until(Clock::now() - 1h));
}

extern "C" void on_test_signal(int) {}

TEST(Clock, ASignalCutsASleepShort) {
  struct sigaction action {};
  action.sa_handler = on_test_signal;
  action.sa_flags = SA_RESTART;  // as the quit handlers are installed: sleeps still end
  sigemptyset(&action.sa_mask);
  struct sigaction old {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
  const pthread_t sleeper = pthread_self();
  std::thread poke([sleeper] {
    std::this_thread::sleep_for(50ms);
    pthread_kill(sleeper, SIGUSR1);
  });
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(platform::sleep_until(start + 20s));
  EXPECT_LT(Clock::now() - start, 10s);
  poke.join();
  sigaction(SIGUSR1, &old, nullptr);
}

TEST(Clock, LocalTimeBreaksDownTheCalendarInTheUsersZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  std::tm t{};
  ASSERT_TRUE(platform::local_time(951782400, t));  // 2000-02-29 00:00 UTC
  EXPECT_EQ(t.tm_year, 100);
  EXPECT_EQ(t.tm_mon, 1);
  EXPECT_EQ(t.tm_mday, 29);
  EXPECT_EQ(t.tm_hour, 0);
  ::setenv("TZ", "XST-3", 1);  // three hours east of UTC
  ::tzset();
  ASSERT_TRUE(platform::local_time(951782400, t));
  EXPECT_EQ(t.tm_hour, 3);
  if (old != nullptr)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(Random, BytesComeFromTheSystemAndDifferEachTime) {
  uint8_t a[1000] = {}, b[1000] = {};  // more than one request to the system takes
  ASSERT_TRUE(platform::random_bytes(a, sizeof a));
  ASSERT_TRUE(platform::random_bytes(b, sizeof b));
  int same = 0, zero_tail = 0;
  for (size_t i = 0; i < sizeof a; ++i) same += a[i] == b[i];
  for (size_t i = 900; i < sizeof a; ++i) zero_tail += a[i] == 0;
  EXPECT_LT(same, 30);       // about 4 expected
  EXPECT_LT(zero_tail, 10);  // the part past the first 256 bytes is filled too
}

}  // namespace
