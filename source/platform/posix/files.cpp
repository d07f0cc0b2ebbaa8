#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace platform {

namespace {

// The tracked temporary files: plain storage, each slot published by its
// flag once its name is written, so that a signal handler may read it.
constexpr int kSlots = 8;
struct Slot {
  char path[PATH_MAX];
  std::atomic<bool> live;
};
Slot slots_[kSlots];

static_assert(kMaxNameBytes <= NAME_MAX);

FileType type_of(mode_t mode) {
  if (S_ISREG(mode)) return FileType::Regular;
  if (S_ISDIR(mode)) return FileType::Directory;
  if (S_ISLNK(mode)) return FileType::Link;
  return FileType::Other;
}

}  // namespace

bool link_status(const std::string& path, FileStatus& status) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  status.type = type_of(st.st_mode);
  status.mode = st.st_mode & 0777u;
  status.owned = st.st_uid == ::geteuid();
  return true;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

std::FILE* create_exclusive(const std::string& path, unsigned mode) {
  int fd;
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    const int saved = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = saved;
  }
  return f;
}

bool set_mode(std::FILE* file, unsigned mode) { return ::fchmod(::fileno(file), static_cast<mode_t>(mode)) == 0; }

bool rename_over(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::FILE* open_file(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::FILE* open_regular_file(const char* path) {
#if defined(__EMSCRIPTEN__)
  // Under Node (NODERAWFS) the open drops O_NONBLOCK, and the open of a
  // FIFO would block the whole process, signals and all: what the path
  // names is looked at first. Only a file swapped in between the two could
  // still hold the run up.
  if (struct stat named{}; ::stat(path, &named) == 0 && !S_ISREG(named.st_mode)) {
    errno = kNotRegularFile;
    return nullptr;
  }
#endif
  int fd;
  do fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int saved = stated ? kNotRegularFile : errno;
    ::close(fd);
    errno = saved;
    return nullptr;
  }
  // Reads of a regular file do not block anyway; the flag goes for clarity.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
  }
  return f;
}

uint64_t file_size(std::FILE* file) {
  struct stat st {};
  if (file == nullptr || ::fstat(::fileno(file), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

namespace {

// Opens the folder that holds the last name of `relative`, walking from the
// current directory one folder at a time without following links; `name`
// is set to that last name. -1 with errno set on failure (EINVAL for a path
// that below_current_folder refuses).
int open_parent_below(const std::string& relative, std::string& name) {
  if (!below_current_folder(relative)) {
    errno = EINVAL;
    return -1;
  }
  int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  size_t start = 0;
  for (;;) {
    if (dir < 0) return -1;
    const size_t slash = relative.find('/', start);
    if (slash == std::string::npos) {
      name = relative.substr(start);
      return dir;
    }
    const std::string part = relative.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int saved = errno;
    ::close(dir);
    errno = saved;
    dir = next;
  }
}

FileId id_of(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

std::FILE* open_below(const std::string& relative, unsigned mode, FileId& id, bool create) {
  std::string name;
  const int dir = open_parent_below(relative, name);
  if (dir < 0) return nullptr;
  std::FILE* f = nullptr;
  int err = EINVAL;
  if (!name.empty() && name != ".") {
    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
    int fd;
    do fd = ::openat(dir, name.c_str(), flags, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    err = errno;
    struct stat st {};
    if (fd < 0) {
      // err says why
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (!create && id_of(st) != id)) {
      ::close(fd);  // another file than ours stands there now
      err = EEXIST;
    } else if ((!create && ::ftruncate(fd, 0) != 0) || (f = ::fdopen(fd, "wb")) == nullptr) {
      err = errno;
      ::close(fd);
      if (create) ::unlinkat(dir, name.c_str(), 0);
    } else {
      id = id_of(st);
    }
  }
  ::close(dir);
  if (f == nullptr) errno = err;
  return f;
}

}  // namespace

bool file_id(std::FILE* file, FileId& id) {
  struct stat st {};
  if (std::fflush(file) != 0 || ::fstat(::fileno(file), &st) != 0) return false;
  id = id_of(st);
  return true;
}

std::FILE* create_below(const std::string& relative, unsigned mode, FileId& id) {
  return open_below(relative, mode, id, true);
}

std::FILE* reopen_below(const std::string& relative, const FileId& id) {
  FileId same = id;
  return open_below(relative, 0, same, false);
}

int track_temporary(const std::string& path) noexcept {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots_[i].live.load()) continue;
    std::memcpy(slots_[i].path, path.c_str(), path.size() + 1);
    slots_[i].live.store(true);
    return i;
  }
  return -1;
}

void untrack_temporary(int& slot) noexcept {
  if (slot >= 0 && slot < kSlots) slots_[slot].live.store(false);
  slot = -1;
}

void remove_temporary_files() noexcept {
  for (Slot& slot : slots_) {
    if (slot.live.load()) ::unlink(slot.path);
  }
}

}  // namespace platform
