#include "random.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace platform {

bool random_bytes(void* out, std::size_t size) noexcept {
  auto* bytes = static_cast<uint8_t*>(out);
  constexpr std::size_t kMaxPerCall = 256;  // getentropy's limit
  bool system = true;
  for (std::size_t done = 0; done < size && system;) {
    const std::size_t n = size - done < kMaxPerCall ? size - done : kMaxPerCall;
    system = ::getentropy(bytes + done, n) == 0;
    done += n;
  }
  if (system) return true;
  static uint64_t counter = 0;
  uint64_t v = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(::getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<uint8_t>(v);
    v = v * 6364136223846793005ull + 1442695040888963407ull;
    v ^= v >> 29;
  }
  return false;
}

}  // namespace platform
