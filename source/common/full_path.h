// The full path of a result file, for the messages that name one.
#pragma once

#include <string>

namespace common {

// `path` as an absolute path: a relative one is taken from the current
// directory, "." and ".." folded away. Unchanged when the current directory
// cannot be found.
std::string full_path(const std::string& path);

}  // namespace common
