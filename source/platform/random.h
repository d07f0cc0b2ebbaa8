// Random bytes from the system, for names nobody else can guess (the
// temporary files of a write in one piece).
#pragma once

#include <cstddef>

namespace platform {

// Fills `size` bytes at `out`. True when they come from the system's random
// source (getentropy on POSIX). Should that fail (a kernel or sandbox
// without it), false, and the bytes come from the monotonic clock, the
// process id and a counter instead: different in every call and every
// process, but predictable, so fit only where a guess does no more harm
// than a collision (an exclusive create that then tries another name).
bool random_bytes(void* out, std::size_t size) noexcept;

}  // namespace platform
