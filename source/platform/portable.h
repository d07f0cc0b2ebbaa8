// What every system's platform files share: the parts that call no system.
// Internal to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::portable {

// Fills `bytes` from the clock, `process` (the process's number) and a
// counter: the stand-in for random bytes when the system gives none.
void fill_without_system(uint8_t* bytes, std::size_t size, uint64_t process) noexcept;

}  // namespace platform::portable
