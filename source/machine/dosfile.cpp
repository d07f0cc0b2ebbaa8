// Data files opened as DOS did: names match whatever their letter case, so a
// data set copied from a DOS disk in upper case works unchanged. They are
// read from the data directory, which need not be the current directory:
// files written (the results) stay where the caller put them. Only regular
// files are read: a pipe, device or directory in a data file's place is
// refused before it can hold the run up.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "files.h"
#include "folders.h"
#include "full_path.h"
#include "machine.h"
#include "replace_file.h"

namespace emu {

namespace {

std::FILE* open_as(const char* name, const char* mode) {
  return mode[0] == 'r' ? platform::open_regular_file(name) : platform::open_file(name, mode);
}

std::string data_dir_;     // empty: the current directory
std::string data_origin_;  // how it was chosen; empty: not said

// `name` taken from `dir` unless it is absolute.
std::string in_dir(const std::string& dir, const std::string& name) {
  if (dir.empty() || platform::is_absolute(name)) return name;
  return std::string_view(platform::kFolderSeparators).find(dir.back()) != std::string_view::npos ? dir + name
                                                                                                  : dir + "/" + name;
}

// The names are the same but for the case of the letters A..Z, as DOS
// compared them.
bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The last component of `path` looked up in its directory ignoring case; of
// several names that differ only in case, the same one every time. Empty
// when there is none.
std::string match_case(const std::string& path) {
  const size_t slash = path.find_last_of(platform::kFolderSeparators);
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return {};
  std::vector<std::string> names;
  if (!platform::list_folder(dir, names)) return {};
  std::string found;
  for (const std::string& name : names) {
    if (same_ignoring_case(name, base) && (found.empty() || found > name)) found = name;
  }
  if (found.empty()) return {};
  return slash == std::string::npos ? found : dir + found;
}

}  // namespace

const char* file_error(int err) { return common::error_text(err); }

uint64_t file_bytes(std::FILE* f) { return platform::file_size(f); }

void set_data_dir(const std::string& dir, const std::string& origin) {
  data_dir_ = dir;
  data_origin_ = origin;
}
const std::string& data_dir() { return data_dir_; }

std::string data_place() {
  if (data_origin_.empty()) return {};
  return " in " + common::full_path(data_dir_.empty() ? "." : data_dir_) + " (" + data_origin_ + ")";
}

std::string dos_find(const std::string& dir, const char* name) {
  if (name == nullptr) return {};
  const std::string path = in_dir(dir, name);
  if (platform::exists(path)) return path;
  return match_case(path);
}

std::FILE* dos_fopen(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  if (mode[0] != 'r') return platform::open_file(name, mode);
  const std::string path = in_dir(data_dir_, name);
  std::FILE* f = open_as(path.c_str(), mode);
  if (f != nullptr || errno != ENOENT) return f;
  const std::string found = match_case(path);
  if (found.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  return open_as(found.c_str(), mode);
}

}  // namespace emu
