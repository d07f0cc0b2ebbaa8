// What the DOS C library gave: console output and the rand generator.
#include <cstdarg>
#include <cstdio>

#include "machine.h"

namespace emu {

namespace {
uint32_t rand_state_ = 1;  // as after srand(1), the library's start
}

void srand(uint32_t seed) { rand_state_ = seed; }

int rand() {
  rand_state_ = rand_state_ * 22695477u + 1u;  // unsigned: wraps mod 2^32
  return static_cast<int>((rand_state_ >> 16) & 0x7FFF);
}

void console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}

}  // namespace emu
