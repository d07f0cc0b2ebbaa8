#include "full_path.h"

#include <string_view>
#include <vector>

#include "files.h"
#include "folders.h"

namespace common {

namespace {

bool separator(char c) { return std::string_view(platform::kFolderSeparators).find(c) != std::string_view::npos; }

// Where '\\' separates folders too (Windows), two separators begin a
// server's name (\\server\share); elsewhere "//" is the root, "/".
constexpr bool kServerNames = sizeof platform::kFolderSeparators > 2;

// How much of `path` is its root: "/", or on Windows "C:", "C:/" or the
// two separators before a server's name.
size_t root_length(const std::string& path) {
  if (!platform::is_absolute(path)) return 0;
  if (separator(path[0])) return kServerNames && path.size() > 1 && separator(path[1]) ? 2 : 1;
  return path.size() > 2 && separator(path[2]) ? 3 : 2;
}

}  // namespace

std::string normal_path(const std::string& path) {
  const size_t root = root_length(path);
  std::vector<std::string_view> names;
  const std::string_view rest = std::string_view(path).substr(root);
  for (size_t start = 0; start <= rest.size();) {
    size_t end = start;
    while (end < rest.size() && !separator(rest[end])) ++end;
    const std::string_view name = rest.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name != "..") {
      names.push_back(name);
    } else if (!names.empty() && names.back() != "..") {
      names.pop_back();
    } else if (root == 0) {
      names.push_back(name);
    }
  }
  std::string out = path.substr(0, root);
  for (char& c : out)
    if (separator(c)) c = '/';
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += '/';
    out += names[i];
  }
  return out.empty() ? "." : out;
}

std::string full_path(const std::string& path) {
  if (path.empty() || platform::is_absolute(path)) return path;
  const std::string cwd = platform::real_path(".");
  if (cwd.empty()) return path;
  return normal_path(cwd + "/" + path);
}

}  // namespace common
