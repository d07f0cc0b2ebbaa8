// The platform's parts that call no system, shared by posix/ and windows/.
#include "portable.h"

#include <chrono>

#include "clock.h"
#include "files.h"

namespace platform {

bool sleep_until(Clock::time_point when) {
  for (;;) {
    const Clock::duration left = when - Clock::now();
    if (left <= Clock::duration::zero()) return true;
    if (!sleep_for(left)) return false;
  }
}

bool below_current_folder(std::string_view relative) {
  if (relative.empty() || relative[0] == '/') return false;
#if defined(_WIN32)
  // '\\' separates names there too, and ':' names a drive or a stream of a file.
  if (relative.find_first_of("\\:") != std::string_view::npos) return false;
#endif
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t slash = relative.find('/', start);
    if (slash == std::string_view::npos) slash = relative.size();
    if (relative.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

namespace portable {

void fill_without_system(uint8_t* bytes, std::size_t size, uint64_t process) noexcept {
  static uint64_t counter = 0;
  uint64_t v = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (process << 32) ^
               (++counter * 0x9E3779B97F4A7C15ull);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<uint8_t>(v);
    v = v * 6364136223846793005ull + 1442695040888963407ull;
    v ^= v >> 29;
  }
}

}  // namespace portable
}  // namespace platform
