/*
 * Fills a buffer from getentropy piece by piece; if one call fails, the whole buffer goes to the
 * portable fallback and the result is false.
 */
#include "random.h"

#include <unistd.h>

#include <cstdint>

#include "portable.h"

namespace platform {

bool random_bytes(void* out, std::size_t size) noexcept {
  auto* bytes = static_cast<uint8_t*>(out);
  constexpr std::size_t kMaxPerCall = 256;  // getentropy's limit
  bool system = true;
  for (std::size_t done = 0; done < size && system;) {
    // 600 bytes take calls of 256, 256 and 88.
    const std::size_t n = size - done < kMaxPerCall ? size - done : kMaxPerCall;
    system = ::getentropy(bytes + done, n) == 0;
    done += n;
  }
  if (system) return true;
  portable::fill_without_system(bytes, size, static_cast<uint64_t>(::getpid()));
  return false;
}

}  // namespace platform
