// Data files opened as DOS did: names match whatever their letter case, so a
// data set copied from a DOS disk in upper case works unchanged. Only
// regular files are read: a pipe, device or directory in a data file's place
// is refused before it can hold the run up.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "machine.h"
#include "replace_file.h"

namespace emu {

namespace {

std::FILE* open_as(const char* name, const char* mode) {
  return mode[0] == 'r' ? common::open_regular_file(name) : std::fopen(name, mode);
}

}  // namespace

const char* file_error(int err) { return common::error_text(err); }

uint64_t file_bytes(std::FILE* f) {
  struct stat st {};
  if (f == nullptr || ::fstat(::fileno(f), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

std::FILE* dos_fopen(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  std::FILE* f = open_as(name, mode);
  if (f != nullptr || mode[0] != 'r' || errno != ENOENT) return f;

  // Look for the last path component in its directory, ignoring case.
  const std::string path(name);
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return nullptr;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return nullptr;
  // Of several names that differ only in case, the same one every time.
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, base.c_str()) == 0 && (found.empty() || found > e->d_name)) found = e->d_name;
  }
  closedir(d);
  if (found.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  const std::string full = slash == std::string::npos ? found : dir + found;
  return open_as(full.c_str(), mode);
}

}  // namespace emu
