// The clock on Windows: sleeps that last as long as asked, the calendar in
// local time, and random bytes. (A quit request cutting a sleep short needs
// a console to send the request: process_state_test.cpp.)
#include "clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "random.h"
#include "test_system.h"

namespace {

using namespace std::chrono_literals;
using platform::Clock;

TEST(Clock, SleepsReturnNotBeforeTheirTime) {
  for (const Clock::duration wait : {Clock::duration(0ms), Clock::duration(1ms), Clock::duration(3ms),
                                     Clock::duration(20ms), Clock::duration(std::chrono::microseconds(300))}) {
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(platform::sleep_until(start + wait));
    EXPECT_GE(Clock::now(), start + wait);
    const Clock::time_point again = Clock::now();
    EXPECT_TRUE(platform::sleep_for(wait));
    EXPECT_GE(Clock::now(), again + wait);
  }
  EXPECT_TRUE(platform::sleep_for(-5ms));
  EXPECT_TRUE(platform::sleep_until(Clock::now() - 1h));
}

TEST(Clock, LocalTimeBreaksDownTheCalendarInTheUsersZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old != nullptr ? old : "";
  fftest::set_env("TZ", "UTC0");
  std::tm t{};
  ASSERT_TRUE(platform::local_time(951782400, t));  // 2000-02-29 00:00 UTC
  EXPECT_EQ(t.tm_year, 100);
  EXPECT_EQ(t.tm_mon, 1);
  EXPECT_EQ(t.tm_mday, 29);
  EXPECT_EQ(t.tm_hour, 0);
  fftest::set_env("TZ", "XST-3");  // three hours east of UTC
  ASSERT_TRUE(platform::local_time(951782400, t));
  EXPECT_EQ(t.tm_hour, 3);
  fftest::set_env("TZ", old != nullptr ? saved.c_str() : nullptr);
}

TEST(Random, BytesComeFromTheSystemAndDifferEachTime) {
  uint8_t a[1000] = {}, b[1000] = {};
  ASSERT_TRUE(platform::random_bytes(a, sizeof a));
  ASSERT_TRUE(platform::random_bytes(b, sizeof b));
  int same = 0, zero_tail = 0;
  for (size_t i = 0; i < sizeof a; ++i) same += a[i] == b[i];
  for (size_t i = 900; i < sizeof a; ++i) zero_tail += a[i] == 0;
  EXPECT_LT(same, 30);
  EXPECT_LT(zero_tail, 10);
}

}  // namespace
