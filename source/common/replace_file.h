// Writing a result file in one piece.
#pragma once

#include <cstddef>
#include <string>

namespace common {

// Replaces `path` with `size` bytes in one piece: written under a temporary
// name beside it, then renamed over it. On failure the old file is as it
// was, no partial file is left, and errno says why.
bool replace_file(const std::string& path, const void* data, size_t size);

}  // namespace common
