#include "full_path.h"

#include <filesystem>
#include <system_error>

namespace common {

std::string full_path(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return path;
  std::string full = (cwd / path).lexically_normal().string();
  if (full.size() > 1 && full.back() == '/') full.pop_back();  // "." and "dir/" name the folder itself
  return full;
}

}  // namespace common
