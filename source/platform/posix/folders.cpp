#include "folders.h"

#include <dirent.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// $variable/program when the variable is an absolute path, else
// `in_home`/program in $HOME.
std::string base_folder(const char* variable, const char* in_home, const std::string& program) {
  if (const char* set = std::getenv(variable); set != nullptr && set[0] == '/')
    return (std::filesystem::path(set) / program).string();
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    return (std::filesystem::path(home) / in_home / program).string();
  return {};
}

}  // namespace

std::string program_folder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string settings_folder(const std::string& program) { return base_folder("XDG_CONFIG_HOME", ".config", program); }
std::string data_folder(const std::string& program) { return base_folder("XDG_DATA_HOME", ".local/share", program); }
std::string state_folder(const std::string& program) { return base_folder("XDG_STATE_HOME", ".local/state", program); }

bool is_absolute(std::string_view path) { return !path.empty() && path[0] == '/'; }

bool list_folder(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return true;
}

std::string real_path(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

}  // namespace platform
