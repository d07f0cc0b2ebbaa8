// Random bytes on Windows: the system's preferred generator (BCryptGenRandom).
#include "random.h"

#include <chrono>
#include <cstdint>

#include "system.h"

namespace platform {

bool random_bytes(void* out, std::size_t size) noexcept {
  auto* bytes = static_cast<uint8_t*>(out);
  constexpr std::size_t kMaxPerCall = 1u << 20;  // within a ULONG, whatever size is
  bool system = true;
  for (std::size_t done = 0; done < size && system;) {
    const std::size_t n = size - done < kMaxPerCall ? size - done : kMaxPerCall;
    system = BCRYPT_SUCCESS(
        ::BCryptGenRandom(nullptr, bytes + done, static_cast<ULONG>(n), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
    done += n;
  }
  if (system) return true;
  static uint64_t counter = 0;
  uint64_t v = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(::GetCurrentProcessId()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<uint8_t>(v);
    v = v * 6364136223846793005ull + 1442695040888963407ull;
    v ^= v >> 29;
  }
  return false;
}

}  // namespace platform
