// Random bytes on Windows: the system's preferred generator (BCryptGenRandom).
#include "random.h"

#include <cstdint>

#include "portable.h"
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
  portable::fill_without_system(bytes, size, static_cast<uint64_t>(::GetCurrentProcessId()));
  return false;
}

}  // namespace platform
