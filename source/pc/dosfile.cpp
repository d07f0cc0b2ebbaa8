// Data files opened as DOS did: names match whatever their letter case, so a
// data set copied from a DOS disk in upper case works unchanged. Results the
// program writes replace their files in one piece.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "emu.h"

namespace emu {

std::FILE* dos_fopen(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  std::FILE* f = std::fopen(name, mode);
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
  return std::fopen(full.c_str(), mode);
}

bool replace_file(const std::string& path, const void* data, size_t size) {
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  ::unlink(temp.c_str());  // a leftover of an earlier run that had our process id
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  const auto* p = static_cast<const char*>(data);
  bool ok = true;
  while (ok && size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      ok = false;
    } else {
      p += n;
      size -= static_cast<size_t>(n);
    }
  }
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = saved;
  }
  return ok;
}

}  // namespace emu
