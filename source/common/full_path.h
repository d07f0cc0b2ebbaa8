// The full path of a result file, for the messages that name one.
#pragma once

#include <string>

namespace common {

// `path` as an absolute path: a relative one is taken from the current
// directory, "." and ".." folded away. Unchanged when the current directory
// cannot be found.
std::string full_path(const std::string& path);

// `path` with "." and empty names dropped and each "name/.." folded away, by
// its text alone (std::filesystem's lexically_normal, whose library would
// add most of a megabyte to each Windows program); '/' between the names;
// "." for nothing left. A ".." above the root is dropped, one above a
// relative start is kept.
std::string normal_path(const std::string& path);

}  // namespace common
